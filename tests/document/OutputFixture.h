// A document with a small page and three shapes, export options over user defaults of its own,
// and a folder for the files the tests write.
#pragma once

#include "canvas/DrawingExporter.h"
#include "document/files/ImageExportView.h"
#include "document/MyDocument.h"
#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"

#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"

#include "platform/services/UserDefaults.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pwtest {

// Page 200 x 100 points. Red square (10, 10, 40, 40); blue oval (100, 20, 60, 50) with a
// 4-point dark stroke; green rectangle (60, 60, 30, 30). Nothing selected, nothing to undo.
class OutputTest : public ::testing::Test {
protected:
    static constexpr int RedSquare = 0;
    static constexpr int BlueOval = 1;
    static constexpr int GreenRectangle = 2;

    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(folder.isValid());
        pf::UserDefaults& standard = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(standard);
        standard.removeObjectForKey("KeepToolActive");
        pw::preferenceCache().keepToolActive = false;
        defaults = std::make_unique<pf::UserDefaults>(path("defaults.ini"));
        options = std::make_unique<ImageExportView>(*defaults);
        document = std::make_unique<MyDocument>();
        document->makeWindowControllers();
        plDocumentProperty& settings = document->documentProperty();
        settings.setCustomDocumentSize(true);
        settings.setDocumentWidth(200);
        settings.setDocumentHeight(100);
        add(plDatabaseShape::ShapeRectangle, {10, 10, 40, 40}, {1, 0, 0, 1});
        auto oval = add(plDatabaseShape::ShapeOval, {100, 20, 60, 50}, {0, 0, 1, 1});
        oval->attribute()->setLineDashStyle(plAttribute::DashSolid);
        oval->attribute()->setStrokeWidth(4);
        oval->attribute()->setStrokeColor({0, 0, 0.3f, 1});
        oval->setPathAttribute();
        add(plDatabaseShape::ShapeRectangle, {60, 60, 30, 30}, {0, 0.7f, 0, 1});
        settle();
        document->undoManager().removeAllActions();
    }

    std::shared_ptr<plDatabaseShape> add(int type, pf::Rect rect, pf::Color fill) {
        auto style = std::make_shared<plAttribute>();
        style->setFillColor(fill);
        style->setLineDashStyle(plAttribute::DashNone);
        std::shared_ptr<plDatabaseShape> shape =
            plDatabaseShape::shapeCreate(type, rect, style, std::make_shared<plElementExtra>());
        shape->setPathAttribute();
        document->database().appendDbElement(shape);
        return shape;
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The drawing exported at 72 dpi on white as `type` into the folder; an alert fails the test.
    QString exported(const char* type, const QString& name) {
        pw::DrawingExporter exporter(
            document->database(), document->documentProperty(),
            [](const QString&, const QString& message) { ADD_FAILURE() << message.toStdString(); });
        pw::ExportOptions options;
        options.resolution = 72;
        options.transparentImage = false;
        const QString file = path(name);
        exporter.exportImage(file, QString::fromLatin1(type), options, false);
        return file;
    }
    static void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir folder;
    std::unique_ptr<pf::UserDefaults> defaults;
    std::unique_ptr<ImageExportView> options;
    std::unique_ptr<MyDocument> document;
};

} // namespace pwtest
