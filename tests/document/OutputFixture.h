// A document with a small page and three shapes, export options over user defaults of its own,
// and a folder for the files the tests write.
#pragma once

#include "canvas/DrawingExporter.h"
#include "document/files/ImageExportView.h"
#include "model/elements/plDatabaseShape.h"
#include "tests/document/TestDocument.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"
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

    void SetUp() override;

    std::shared_ptr<plDatabaseShape> add(int type, pf::Rect rect, pf::Color fill);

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
    std::unique_ptr<pwtest::TestDocument> document;
};

} // namespace pwtest
