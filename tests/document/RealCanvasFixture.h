// A document with its window shown, and mouse and key events sent to its real canvas, for tests
// that drive tools as the user does.
#pragma once

#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"
#include "tests/document/TestDocument.h"

#include "canvas/plView.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/SteadyView.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace pwtest {

class RealCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool testMode = (QStandardPaths::setTestModeEnabled(true), true);
        (void)testMode;
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        defaults.removeObjectForKey("KeepToolActive");
        pw::preferenceCache().keepToolActive = false;
        document = std::make_unique<pwtest::TestDocument>();
        document->makeWindowControllers();
        document->documentWindow().resize(900, 700);
        document->documentWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->documentWindow()));
        settleLayout();
    }

    void settleLayout() { waitForSteadyView(canvas()); }

    plView& canvas() { return document->view(); }
    plDatabase& database() { return document->database(); }
    void settle() { QCoreApplication::processEvents(); }
    // The document window made the active one, as the window a user types into is: key
    // equivalents reach only the active window, and a window shown on the way (a panel, an
    // editor) may have taken that over on this platform.
    void activateDocumentWindow() {
        document->documentWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&document->documentWindow()));
    }
    void selectTool(int tool) {
        canvas().selectTool(tool);
        settle();
    }

    QByteArray archive();

    pf::Point documentPoint(QPointF viewPoint) {
        return canvas().viewport().inverseViewportTransform().transformPoint(
            pf::Point(float(viewPoint.x()), float(viewPoint.y())));
    }
    QPointF viewPoint(pf::Point documentPoint) {
        const pf::Point p = canvas().viewport().viewportTransform().transformPoint(documentPoint);
        return {p.x, p.y};
    }

    // Mouse events go to the canvas itself: the offscreen platform's window path moves a press
    // by a pixel.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, at, canvas().mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void doubleClick(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void move(QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void hover(QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton, modifiers);
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        press(at, modifiers);
        release(at, modifiers);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        press(from, modifiers);
        move((from + to) / 2, modifiers);
        move(to, modifiers);
        release(to, modifiers);
    }
    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(type, qtKey, modifiers);
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    }
    void typeKey(int qtKey, Qt::KeyboardModifiers modifiers = {}) {
        key(QEvent::KeyPress, qtKey, modifiers);
        key(QEvent::KeyRelease, qtKey, modifiers);
    }
    // The canvas as painted now, drawing and overlay.
    QImage screenshot(const std::string& name) {
        const QImage shot = canvas().grab().toImage();
        shot.save(QString::fromStdString(outputPath(name)));
        return shot;
    }

    std::unique_ptr<pwtest::TestDocument> document;
};

} // namespace pwtest
