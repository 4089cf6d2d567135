// The centred scroll view: the scroll rules per axis and the recentring on resizes.
#include "canvas/KVCenteredClipView.h"
#include "canvas/KVCenteredScrollView.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

// Where the document is smaller than the visible length, the proposed value is ignored and the
// origin is half the difference, rounded down: 301 in 500 gives -99.5, so -100, and 299 gives
// -100.5, so -101. Otherwise the value is clamped between 0 and document minus visible, then
// rounded: 350 becomes 300, 120.4 becomes 120 and 120.5 becomes 121.
TEST(KVCenteredClipView, ConstrainsEachAxisByItsOwnRule) {
    const struct {
        float document, visible, proposed, expected;
    } cases[] = {
        {300, 500, 0, -100},   {300, 500, 77, -100},  {301, 500, 0, -100},
        {299, 500, 0, -101},   {800, 500, -20, 0},    {800, 500, 350, 300},
        {800, 500, 120.4f, 120}, {800, 500, 120.5f, 121}, {500, 500, 40, 0},
        {500, 500, -40, 0},    {0, 500, 10, -250},    {800, 0, 900, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.document << " in " << c.visible << " at "
                                        << c.proposed);
        // The other axis has 10 in 10, an exact fit, so only the axis under test can move.
        const pf::Point across = KVCenteredClipView::constrainScrollPoint(
            {c.proposed, 0}, {c.document, 10}, {c.visible, 10});
        EXPECT_EQ(across.x, c.expected);
        const pf::Point down = KVCenteredClipView::constrainScrollPoint(
            {0, c.proposed}, {10, c.document}, {10, c.visible});
        EXPECT_EQ(down.y, c.expected);
    }
}

TEST(KVCenteredScrollView, KeepsASmallDocumentCentredAndALargeOneInReach) {
    KVCenteredScrollView scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* document = new QWidget;
    document->resize(300, 800);
    scroll.setDocumentView(document);
    scroll.awakeFromNib();
    ASSERT_NE(scroll.clipView(), nullptr);
    EXPECT_EQ(scroll.documentView(), document);
    scroll.resize(500, 500);
    scroll.show();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(scroll.clipView()->size(), QSize(500, 500));
    // The origin is (300 - 500) / 2 = -100 across, and the document's position in the clip view is
    // the origin negated.
    EXPECT_EQ(scroll.clipView()->boundsOrigin(), pf::Point(-100, 0));
    EXPECT_EQ(document->pos(), QPoint(100, 0));

    // Across, the document is still centred, so 40 has no effect; down, 450 is cut to 800 - 500 =
    // 300, which is also the scroll bar's maximum.
    scroll.clipView()->scrollToPoint({40, 450});
    EXPECT_EQ(scroll.clipView()->boundsOrigin(), pf::Point(-100, 300));
    EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 300);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 300);
    scroll.verticalScrollBar()->setValue(120);
    EXPECT_EQ(document->pos(), QPoint(100, -120));

    // Growing the visible area beyond the document recentres at once, as does a document
    // that shrinks.
    scroll.resize(500, 1000);
    // The height now exceeds the document's, so the scrolled 120 gives way to (800 - 1000) / 2 =
    // -100.
    EXPECT_EQ(scroll.clipView()->boundsOrigin(), pf::Point(-100, -100));
    document->resize(100, 800);
    EXPECT_EQ(scroll.clipView()->boundsOrigin(), pf::Point(-200, -100));
}
