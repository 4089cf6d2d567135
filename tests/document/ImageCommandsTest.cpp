// Rasterizing the selection and placing image files.
#include "document/files/ImportAlerts.h"
#include "document/commands/ImageCommands.h"

#include "tests/document/OutputFixture.h"

#include "canvas/DrawingExporter.h"
#include "model/images/KVImage.h"
#include "model/database/plDatabaseManager.h"

#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"

#include <QImage>

namespace {

using pwtest::OutputTest;

// Works on a fixture drawing whose three elements have the indexes 0 to 2, so the first element a
// command adds is at index 3.
class ImageCommandsTest : public OutputTest {
protected:
    // The handler captures this, so a command object must not outlive the test that made it. The
    // tests use the result as a temporary, and every message it raises ends up in alerts.
    pw::ImageCommands commands() {
        pw::ImageCommands commands(document->myDocument());
        commands.setAlert([this](const QString&, const QString& message) { alerts << message; });
        return commands;
    }
    const plDatabaseElement& element(int index) {
        return *pw::elementAt(document->database(), index);
    }
    // The whole page at 72 dpi over white.
    QImage page(const char* keptAs) {
        // The empty callback drops whatever the exporter reports through it, so a failed export
        // shows up as an image that does not load.
        pw::DrawingExporter exporter(document->database(), document->documentProperty(),
                                     [](const QString&, const QString&) {});
        pw::ExportOptions options;
        // At 72 dpi one pixel is one point, so the tests can probe the picture at page
        // coordinates.
        options.resolution = 72.0f;
        options.transparentImage = false;
        const QString file = path(QString(keptAs) + ".png");
        exporter.exportImage(file, "public.png", options, false);
        // The comparison works on the pixels read back from the exported file, so the file writing
        // is covered too. The copy under outputPath is not read by any check here.
        QImage image(file);
        image.save(QString::fromStdString(pwtest::outputPath(keptAs) + ".png"));
        return image;
    }
    QString imageFile(const char* name, QSize pixels, double dpi) {
        QImage image(pixels, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        // The resolution is kept as whole dots per metre, which rounds it: 72 dpi is 2834.6,
        // stored as 2835, and reads back as 72.009. A 40 pixel side is then 39.995 points, which
        // is why the placement checks allow 0.01.
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    QStringList alerts;
};

TEST_F(ImageCommandsTest, RasterizeTurnsEachSelectedElementIntoAnImageInOneStep) {
    // Taken before the command because it serves twice: as the look to match closely after
    // rasterizing, and as the exact picture to get back after the undo.
    const QImage before = page("rasterize-before");
    document->setSelectedElements({GreenRectangle, BlueOval, RedSquare});
    // Measured before the command replaces the elements, and in the order of selection, so
    // covered[i] belongs to the i-th new element. The area is the bounds grown by extraSize on all
    // four sides, hence 2 * e on the width and height.
    std::vector<pf::Rect> covered;
    for (int index : {GreenRectangle, BlueOval, RedSquare}) {
        const pf::Rect b = element(index).bounds();
        const float e = element(index).extraSize();
        covered.push_back(
            {b.origin.x - e, b.origin.y - e, b.size.width + 2 * e, b.size.height + 2 * e});
    }
    commands().convertVectorToRaster();
    EXPECT_TRUE(alerts.isEmpty());
    const std::vector<int> selected = pw::selectedIndexes(document->database());
    // This has to be an ASSERT: the loop below uses the same index for selected and covered, so a
    // longer list would read past the end of covered.
    ASSERT_EQ(selected, std::vector<int>({3, 4, 5})) << "the new elements, in selection order";
    for (size_t i = 0; i < selected.size(); ++i) {
        SCOPED_TRACE(i);
        const plDatabaseElement& raster = element(selected[i]);
        const plAttribute& style = *raster.attribute();
        ASSERT_EQ(pw::styleFillMode(style), pw::StyleCode::FillImage);
        EXPECT_EQ(pw::styleStroke(style).lineDash, pw::StyleCode::DashNone);
        // 300 dpi pixels over the covered area; the element is that area in points.
        const pf::Size pixels = pw::styleFillImage(style)->originalSize();
        // The pixel count is rounded up so that no part of the area is cut off. An area 50 points
        // wide gives 208.33, so 209 pixels.
        EXPECT_EQ(pixels.width, std::ceil(covered[i].size.width * 300.0f / 72.0f));
        EXPECT_EQ(pixels.height, std::ceil(covered[i].size.height * 300.0f / 72.0f));
        // The origin stays exactly where it was, while the size follows the rounded pixel count:
        // 209 pixels are 50.16 points, slightly more than the 50 that were covered.
        const pf::Rect bounds = raster.bounds();
        EXPECT_EQ(bounds.origin, covered[i].origin);
        EXPECT_NEAR_TOL(bounds.size.width, pixels.width * 72.0 / 300.0, 1e-3);
        EXPECT_NEAR_TOL(bounds.size.height, pixels.height * 72.0 / 300.0, 1e-3);
    }
    const QImage after = page("rasterize-after");
    for (const QPoint probe : {QPoint(30, 30), QPoint(130, 45), QPoint(75, 75), QPoint(5, 5),
                               QPoint(98, 45), QPoint(190, 90)}) {
        // Puts both coordinates into one number for the failure message: the probe (130, 45) is
        // shown as 130045.
        SCOPED_TRACE(probe.x() * 1000 + probe.y());
        // Edges are resampled from 300 dpi: a few levels apart at most.
        const QColor a = after.pixelColor(probe), b = before.pixelColor(probe);
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                      std::abs(a.blue() - b.blue()),
                  12)
            << "looks the same";
    }

    pf::UndoManager& undo = document->undoManager();
    EXPECT_EQ(undo.undoActionName(), "Convert Vectors To Raster");
    ASSERT_TRUE(undo.undo());
    // One undo has to take back all three conversions, so nothing may be left on the stack after
    // it.
    EXPECT_FALSE(undo.canUndo()) << "one step";
    for (int index : {RedSquare, BlueOval, GreenRectangle})
        EXPECT_NE(pw::styleFillMode(*element(index).attribute()), pw::StyleCode::FillImage);
    // Exact equality is right here, unlike above: the original vectors are drawn again and nothing
    // has been resampled.
    EXPECT_EQ(page("rasterize-undone"), before);
}

TEST_F(ImageCommandsTest, AnElementTooLargeForAnImageStaysAndTheUserIsTold) {
    // At 300 dpi a side of 5000 points would need 20834 pixels, about 434 million for the whole
    // picture. The rectangle is the fourth element and gets index 3.
    add(plDatabaseShape::ShapeRectangle, {0, 0, 5000, 5000}, {0, 0, 0, 1});
    document->setSelectedElements({3, RedSquare});
    commands().convertVectorToRaster();
    // One message for the one element that failed. The square selected with it must still be
    // converted, so a failure may not stop the loop over the selection.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(pw::styleFillMode(*element(3).attribute()), pw::StyleCode::FillColor)
        << "left as it was";
    EXPECT_EQ(pw::styleFillMode(*element(4).attribute()), pw::StyleCode::FillImage) << "the square";
    // The element left alone stays selected beside the new image, which was appended at index 4.
    EXPECT_EQ(pw::selectedIndexes(document->database()), std::vector<int>({3, 4}));
}

TEST_F(ImageCommandsTest, InsertedImagesAreCentredAndSizedFromTheirResolution) {
    // The missing file stands before the last one, so the test also shows that the files after a
    // failure are still placed.
    const QStringList files = {imageFile("a.png", {60, 30}, 144.0),
                               imageFile("b.png", {40, 40}, 72.0), path("missing.png"),
                               imageFile("c.png", {600, 300}, 72.0)};
    QStringList told;
    // This handler is shared by the whole program and refers to the local list, so it must be
    // cleared again before the test returns.
    pw::ImportAlerts::setAlert([&told](const QString&, const QString& message) { told << message; });
    commands().choseImagePanelDidEnd(files, true);
    pw::ImportAlerts::setAlert({});
    EXPECT_TRUE(told.join('\n').contains("missing.png")) << "the missing file is told";
    plDatabase& database = document->database();
    ASSERT_EQ(pw::elementCount(database), 6) << "three images; the missing file is skipped";
    // 60 x 30 pixels at 144 dpi are 30 x 15 points; 600 x 300 at 72 dpi are limited to half
    // the page's larger side.
    const pf::Rect expected[] = {{85, 42.5f, 30, 15}, {80, 30, 40, 40}, {50, 25, 100, 50}};
    // The expected origins follow from the page centre at (100, 50): a 30 point wide image starts
    // at 100 - 15 = 85, and a 15 point high one at 50 - 7.5 = 42.5. The last image is scaled by
    // one sixth, from 600 x 300 to 100 x 50.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const pf::Rect bounds = element(3 + i).bounds();
        EXPECT_NEAR_TOL(bounds.origin.x, expected[i].origin.x, 0.01);
        EXPECT_NEAR_TOL(bounds.origin.y, expected[i].origin.y, 0.01);
        EXPECT_NEAR_TOL(bounds.size.width, expected[i].size.width, 0.01);
        EXPECT_NEAR_TOL(bounds.size.height, expected[i].size.height, 0.01);
    }
    pf::UndoManager& undo = document->undoManager();
    // Each file was recorded separately, so three undos are needed, each with the same action
    // name.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(undo.undoActionName(), "Insert");
        ASSERT_TRUE(undo.undo());
    }
    EXPECT_FALSE(undo.canUndo()) << "one step per file";

    // The second argument tells whether the panel was accepted. The stack was just emptied by the
    // undos, so any placed image would show up as a new step.
    commands().choseImagePanelDidEnd(files, false);
    EXPECT_FALSE(undo.canUndo()) << "Cancel places nothing";
}

} // namespace
