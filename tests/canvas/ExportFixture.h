// A small drawing on a letter page, its settings and an exporter whose alerts are recorded, with
// helpers that run the PDF, PostScript and TIFF tools on what it writes.
#pragma once

#include "canvas/DrawingExporter.h"

#include "model/style/dashPatternTable.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"

#include "geometry/KVBezierPath.h"

#include "platform/services/ProcessRunner.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace pwtest {

// What an alert showed.
struct ShownAlert {
    QString title;
    QString message;
};

// The drawing: a black square at the page's top-left corner (0, 0, 10, 10), a red rectangle
// (100, 100, 200, 100), a blue oval with a 4-point stroke (320, 400, 150, 100) and a green
// triangle path (100, 500)-(250, 500)-(175, 650). No stroke unless said.
class ExportTest : public ::testing::Test {
protected:
    static constexpr int Square = 0;
    static constexpr int RedRectangle = 1;
    static constexpr int BlueOval = 2;
    static constexpr int Triangle = 3;

    static void SetUpTestSuite() { fillDashPatternTableFromResource(); }

    ExportTest() : _exporter(_database, _settings, [this](const QString& t, const QString& m) {
                                 _alerts.push_back({t, m});
                             }) {
        _settings.setCustomDocumentSize(true);
        setPageSize(612, 792);
        add(plDatabaseShape::ShapeRectangle, {0, 0, 10, 10}, {0, 0, 0, 1});
        add(plDatabaseShape::ShapeRectangle, {100, 100, 200, 100}, {1, 0, 0, 1});
        auto oval = add(plDatabaseShape::ShapeOval, {320, 400, 150, 100}, {0, 0, 1, 1});
        pw::setStyleDashStyle(*oval->attribute(), pw::StyleCode::DashSolid);
        pw::setStyleStrokeWidth(*oval->attribute(), 4);
        pw::setStyleStrokeColor(*oval->attribute(), {0, 0, 0.4f, 1});
        oval->setPathAttribute();
        KVBezierPath triangle;
        triangle.moveToPoint({100, 500});
        triangle.lineToPoint({250, 500});
        triangle.lineToPoint({175, 650});
        triangle.closePath();
        std::shared_ptr<plDatabaseShape> path(
            plDatabaseShape::shapeCreateWithKVBezierPath(triangle, nullptr));
        style(*path, {0, 0.6f, 0, 1});
        _database.appendDbElement(path);
    }

    void setPageSize(float width, float height) {
        _settings.setDocumentWidth(width);
        _settings.setDocumentHeight(height);
    }

    static void style(plDatabaseShape& shape, const pf::Color& fill) {
        pw::setStyleDashStyle(*shape.attribute(), pw::StyleCode::DashNone);
        pw::setStyleFillColor(*shape.attribute(), fill);
        shape.setPathAttribute();
    }

    std::shared_ptr<plDatabaseShape> add(int kind, pf::Rect box, const pf::Color& fill) {
        std::shared_ptr<plDatabaseShape> shape(
            plDatabaseShape::shapeCreate(kind, box, nullptr, nullptr));
        style(*shape, fill);
        _database.appendDbElement(shape);
        return shape;
    }

    QString file(const QString& name) const { return _folder.filePath(name); }

    // Exports and expects no alert.
    void exportOk(const QString& path, const char* type, const pw::ExportOptions& options = {},
                  bool selection = false) {
        _exporter.exportImage(path, QString::fromLatin1(type), options, selection);
        EXPECT_TRUE(_alerts.empty()) << _alerts.front().message.toStdString();
        EXPECT_TRUE(QFile::exists(path));
    }

    // Keeps a copy under the test output folder for a person to look at.
    static void keep(const QString& path, const std::string& name) {
        const QString kept = QString::fromStdString(outputPath(name));
        QFile::remove(kept);
        QFile::copy(path, kept);
    }

    // The standard output of a tool; expects it to succeed. Started through the program's
    // runner, which ThreadSanitizer can follow (its runtime fails on QProcess's start).
    static QString run(const QString& program, const QStringList& arguments) {
        const pf::ProcessResult result = pf::ProcessRunner::run(program, arguments);
        EXPECT_TRUE(result.succeeded())
            << program.toStdString() << ": " << result.messages.toStdString();
        return QString::fromUtf8(result.output);
    }

    // The first page of a PDF rendered at `dpi` by poppler.
    QImage pdfPage(const QString& pdf, int dpi = 72) {
        const QString stem = pdf + QStringLiteral("-page");
        run(QStringLiteral("pdftoppm"),
            {"-r", QString::number(dpi), "-png", "-singlefile", pdf, stem});
        return QImage(stem + QStringLiteral(".png"));
    }

    // The "Page size:" line of pdfinfo, e.g. "612 x 792 pts (letter)".
    static QString pdfPageSize(const QString& pdf) {
        for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
            if (line.startsWith(QLatin1String("Page size:")))
                return line.mid(10).trimmed();
        return {};
    }

    // A header comment line of an EPS file ("%%BoundingBox: 0 0 612 792").
    static QString epsComment(const QString& eps, const QString& key) {
        QFile f(eps);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray& line : f.read(4096).split('\n'))
            if (line.startsWith(key.toLatin1()))
                return QString::fromLatin1(line).trimmed();
        return {};
    }

    plDatabase _database;
    plDocumentProperty _settings;
    std::vector<ShownAlert> _alerts;
    pw::DrawingExporter _exporter;
    QTemporaryDir _folder;
};

inline bool nearColor(QRgb actual, QRgb expected, int tolerance = 6) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance &&
           std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

} // namespace pwtest
