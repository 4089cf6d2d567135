// A camera snapshot handed to the document: a new picture centred on the page, or the fill of
// the selection, one undo step either way.
#include "document/commands/ImageCommands.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "model/images/KVImage.h"
#include "model/elements/plDatabaseElement.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/graphics/Image.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"

namespace {

using CapturedImageTest = DocumentCommandsFixture;

// At 160 by 120 the picture is 4 to 3, the ratio checked after placing. Unequal sides would also
// reveal swapped width and height.
pf::Image snapshot() {
    QImage pixels(160, 120, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(200, 30, 30));
    return pf::Image(pixels);
}

TEST_F(CapturedImageTest, ASnapshotIsPlacedOrFillsTheSelection) {
    using Row = CommandRow<DocumentCommandsFixture>;
    // Each row gives the setup, the command, the check and the expected undo name.
    const Row rows[] = {
        {"nothing selected: a new picture centred on the page", [](auto&) {},
         [](auto& f) { pw::ImageCommands(f.document->myDocument()).capturedImage(snapshot()); },
         [](auto& f) {
             ASSERT_EQ(pw::elementCount(f.database()), 1u);
             const plDatabaseElement& element = *pw::elementAt(f.database(), 0);
             const pf::Rect bounds = element.bounds();
             const pf::Size page = f.document->documentProperty().documentSize();
             // The centre is compared and not the corner, so the check holds at whatever size the
             // picture is placed.
             EXPECT_FLOAT_EQ(bounds.origin.x + bounds.size.width / 2, page.width / 2);
             EXPECT_FLOAT_EQ(bounds.origin.y + bounds.size.height / 2, page.height / 2);
             // Only the proportions are fixed here: 160 / 120 = 4 / 3. The placed size may differ
             // from the pixel size, while originalSize must still report the pixels.
             EXPECT_FLOAT_EQ(bounds.size.width / bounds.size.height, 4.0f / 3.0f);
             EXPECT_EQ(pw::styleFillImage(*element.attribute())->originalSize(),
                       pf::Size(160, 120));
         },
         "Insert"},
        {"two selected: both take it as fill image",
         [](auto& f) {
             // Three rectangles with only the outer two selected, so the middle one shows whether
             // the fill spreads beyond the selection.
             f.addRectangle({10, 10, 50, 50});
             f.addRectangle({100, 10, 50, 50});
             f.addRectangle({200, 10, 50, 50});
             f.document->setSelectedElements({0, 2});
         },
         [](auto& f) { pw::ImageCommands(f.document->myDocument()).capturedImage(snapshot()); },
         [](auto& f) {
             // With a selection, the snapshot must not add a picture element as well.
             ASSERT_EQ(pw::elementCount(f.database()), 3u);
             for (unsigned index : {0u, 2u}) {
                 const plAttribute& style = *pw::elementAt(f.database(), index)->attribute();
                 // Having an image is not enough: the fill mode must also be switched to it, which
                 // the next check covers.
                 ASSERT_TRUE(pw::styleFillImage(style)) << index;
                 EXPECT_EQ(pw::styleFillMode(style), pw::StyleCode::FillImage);
             }
             // The unselected rectangle must have received no image.
             EXPECT_FALSE(pw::styleFillImage(*pw::elementAt(f.database(), 1)->attribute()));
         },
         "Set Image"},
    };
    runCommandCases<DocumentCommandsFixture>(*this, rows);
}

} // namespace
