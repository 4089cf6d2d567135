// The whole program as main() starts it, once per test process. Each test begins as after a fresh
// start: one new untitled drawing in front, whatever earlier tests left closed without saving.
#pragma once

#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"
#include "program/ProgramStart.h"
#include "tests/document/TestDocument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class MyDocument;
class plDocumentProperty;
class plDocumentWindow;

class ProgramSession : public ::testing::Test {
protected:
    static pw::ProgramStart& program() {
        // Lives as long as the process, as the program's own start-up does in main(). Each test
        // process starts as on a fresh account: settings, templates and recent files go to
        // folders of its own, so that nothing a test (or the user) left changes what it sees.
        static pw::ProgramStart* started = [] {
            static QTemporaryDir home;
            for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                qputenv(folder, (home.path() + QLatin1Char('/') + QLatin1String(folder)).toLocal8Bit());
            return new pw::ProgramStart;
        }();
        return *started;
    }

    static pf::DocumentController& documents() { return program().documents(); }

    void SetUp() override {
        pf::DocumentController& open = documents();
        while (!open.documents().empty())
            open.documents().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        static bool firstWindow = program().openFirstWindow();
        if (!firstWindow || documents().documents().empty()) {
            ASSERT_NE(documents().openUntitledDocument(), nullptr);
        }
        QApplication::processEvents();
    }

    void TearDown() override {
        pf::DocumentController& open = documents();
        while (!open.documents().empty())
            open.documents().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MyDocument& frontDocument();
    // The front document's calls most tests share, without the document's header.
    pwtest::DocumentAccess front();
    // The same of the open drawing at `index`, the oldest first.
    pwtest::DocumentAccess drawingAt(std::size_t index);
    // The front drawing's parts, for the tests that need no more of it.
    pf::Document& frontPlatformDocument() { return *documents().documents().back(); }
    pf::UndoManager& undoManager() { return frontPlatformDocument().undoManager(); }
    plDocumentProperty& documentProperty();
    plDocumentWindow& documentWindow();
    QWidget& window();
};
