// The dash and arrow-head menus: their items and the pictures drawn for them.
#include "inspector/panels/StrokeMenuImages.h"

#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QPainter>

namespace {

// Judges the menu pictures by counting ink, meaning pixels that are more than half opaque and
// dark, so that faint edges are left out. Rows are counted to check the dash lines and columns to
// see at which end an arrow head sits. The popup tests check how many items there are and whether
// they carry text or an icon. One test draws every picture onto a sheet and asserts only that it
// could be saved.
bool isInk(QRgb pixel) {
    return qAlpha(pixel) > 128 && qGray(pixel) < 100;
}

int inkInRow(const QImage& image, int row) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += isInk(image.pixel(x, row));
    return count;
}

// Covers the columns from `from` up to but not including `to`, over the full height.
int inkInColumns(const QImage& image, int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            count += isInk(image.pixel(x, y));
    return count;
}

} // namespace

TEST(StrokeMenuImages, DashMenuHoldsNoneSolidAndOnePicturePerPattern) {
    struct Case {
        const char* name;
        std::vector<DashPattern> table;
    };
    const Case cases[] = {{"empty table", {}}, {"two patterns", {{4, 2}, {1, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox popup;
        popup.addItem(QStringLiteral("None"));
        pw::fillDashStylePopup(popup, c.table);
        // Two items come on top of the patterns, None and the solid line, so an empty table gives
        // 2 and two patterns give 4.
        ASSERT_EQ(popup.count(), int(c.table.size()) + 2);
        EXPECT_EQ(popup.itemText(0), QStringLiteral("None")) << "item 0 keeps what it holds";
        EXPECT_TRUE(popup.itemIcon(0).isNull());
        // Starts at 1 because item 0 belongs to the caller; the items after it are pictures
        // without a title.
        for (int item = 1; item < popup.count(); ++item) {
            EXPECT_TRUE(popup.itemText(item).isEmpty());
            EXPECT_FALSE(popup.itemIcon(item).isNull());
        }
    }
}

TEST(StrokeMenuImages, DashPicturesAreOnePixelLinesWithTheirGaps) {
    const DashPattern dashed{4, 2};
    const DashPattern unusable{};
    struct Case {
        const char* name;
        const DashPattern* pattern;
        int ink; // pixels of the 100 in the line's row
    };
    // Four on and two off repeat every 6 pixels: 100 holds 16 whole periods with 64 inked pixels,
    // and the 4 left over are all ink, which makes 68. No pattern and an empty one both give an
    // unbroken line.
    const Case cases[] = {{"solid", nullptr, 100}, {"4 on 2 off", &dashed, 68},
                          {"a pattern that cannot dash", &unusable, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = pw::dashMenuImage(c.pattern);
        ASSERT_EQ(image.size(), QSize(100, 7));
        int inkedRows = 0;
        int ink = 0;
        for (int row = 0; row < 7; ++row) {
            inkedRows += inkInRow(image, row) > 0;
            ink += inkInRow(image, row);
        }
        EXPECT_EQ(inkedRows, 1) << "the thinnest line, not anti-aliased";
        EXPECT_EQ(ink, c.ink);
    }
}

TEST(StrokeMenuImages, ArrowMenusHaveOneItemPerStyleWithTheHeadAtTheirEnd) {
    for (bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "start" : "end");
        QComboBox popup;
        popup.addItem(QStringLiteral("placeholder"));
        pw::fillArrowPopup(popup, atStart);
        // Styles 0 to 44 make 45 items. With the placeholder kept there would be 46, so filling
        // replaces what the popup held.
        EXPECT_EQ(popup.count(), 45);
        EXPECT_TRUE(popup.itemText(0).isEmpty());
    }
    const QImage plain = pw::arrowMenuImage(0, 0);
    ASSERT_EQ(plain.size(), QSize(38, 16));
    // Columns 2 to 35 are 34 wide, so more than 30 inked pixels means a line running nearly the
    // whole way.
    EXPECT_GT(inkInColumns(plain, 2, 36), 30) << "the line alone";
    for (int style : {1, 7, 20, 44}) {
        SCOPED_TRACE(style);
        const QImage start = pw::arrowMenuImage(style, 0);
        const QImage end = pw::arrowMenuImage(0, style);
        EXPECT_NE(start, plain);
        EXPECT_NE(end, plain);
        // The first and last 12 of the 38 columns are equally wide, so the line adds about the
        // same to both and the head decides which has more.
        EXPECT_GT(inkInColumns(start, 0, 12), inkInColumns(start, 26, 38)) << "head at the start";
        EXPECT_GT(inkInColumns(end, 26, 38), inkInColumns(end, 0, 12)) << "head at the end";
    }
}

// All the menu pictures on one sheet, enlarged, for a person to look at.
TEST(StrokeMenuImages, SheetOfThePictures) {
    // The table has to be filled before its size is used to work out the sheet's height.
    fillDashPatternTableFromResource();
    const std::vector<DashPattern>& table = dashPatternTable();
    const int columns = 5;
    // Rounds up to whole rows: (45 + 4) / 5 is 9.
    const int arrowRows = (45 + columns - 1) / columns;
    const int scale = 3;
    QImage sheet((columns * 44) * scale, (arrowRows * 2 * 20 + int(table.size() + 1) * 10 + 44) * scale,
                 QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.scale(scale, scale);
    int y = 4;
    // Index -1 stands for the solid line, which is drawn from a null pattern ahead of the table's
    // own.
    for (int i = -1; i < int(table.size()); ++i, y += 10)
        painter.drawImage(4, y, pw::dashMenuImage(i < 0 ? nullptr : &table[std::size_t(i)]));
    y += 10;
    for (bool atStart : {true, false})
        for (int style = 0; style < 45; ++style) {
            const QImage image = atStart ? pw::arrowMenuImage(style, 0) : pw::arrowMenuImage(0, style);
            // The heads at the end form a second block 9 rows further down: style 7 is in row 1
            // for the start and row 10 for the end.
            const int row = style / columns + (atStart ? 0 : arrowRows);
            // An outline covers one pixel more than the size given, so 39 by 17 from one pixel
            // outside just encloses the 38 by 16 picture.
            painter.drawRect(4 + (style % columns) * 44 - 1, y + row * 20 - 1, 39, 17);
            painter.drawImage(4 + (style % columns) * 44, y + row * 20, image);
        }
    y += 2 * arrowRows * 20 + 4;
    for (int style = 0; style < 3; ++style) {
        painter.drawImage(4 + style * 34, y, pw::lineCapMenuImage(style));
        painter.drawImage(120 + style * 34, y, pw::lineJoinMenuImage(style));
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString(pwtest::outputPath("stroke-menu-images.png"))));
}

TEST(StrokeMenuImages, CapAndJoinPicturesDifferByStyle) {
    struct Case {
        const char* name;
        QImage (*image)(int);
    };
    for (const Case& c : {Case{"caps", pw::lineCapMenuImage}, Case{"joins", pw::lineJoinMenuImage}}) {
        SCOPED_TRACE(c.name);
        const QImage first = c.image(0);
        EXPECT_NE(first, c.image(1));
        EXPECT_NE(first, c.image(2));
        EXPECT_NE(c.image(1), c.image(2));
    }
    QComboBox popup;
    popup.addItems({"Butt", "Round", "Square"});
    // Adds icons to items that already exist, so the popup is filled with its titles first.
    pw::setLineCapImages(popup);
    EXPECT_EQ(popup.itemText(1), QStringLiteral("Round")) << "titles stay";
    EXPECT_FALSE(popup.itemIcon(2).isNull());
}
