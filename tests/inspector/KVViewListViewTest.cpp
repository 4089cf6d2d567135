// The collapsible view list and its headers: layout by arithmetic, disclosure, closing, header
// drags (and the drags refused), width changes, the header's picture and mouse tracking.
#include "inspector/filters/KVViewListView.h"
#include "inspector/controls/ControlFont.h"
#include "inspector/filters/KvViewHeader.h"

#include "tests/platform/PixelProbe.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

// Writes both kinds of call down as text in the order they arrive, so one comparison checks which
// calls came, with which indexes and in what sequence. An empty list means that neither a close
// nor a move was reported.
class RecordingDelegate : public pw::ViewListDragDelegate {
public:
    QStringList calls;
    void kvListViewCloseView(unsigned index) override {
        calls << QStringLiteral("close %1").arg(index);
    }
    void kvListViewDragMove(unsigned from, unsigned before) override {
        calls << QStringLiteral("move %1 %2").arg(from).arg(before);
    }
};

// A content view of a given size, owned by the list once shown there.
QWidget* content(int width, int height) {
    auto* view = new QWidget;
    view->resize(width, height);
    return view;
}

// The data holds only the header type with no payload. Which header is being dragged is told by
// the source object that the tests pass beside it.
std::unique_ptr<QMimeData> headerDrag() {
    auto data = std::make_unique<QMimeData>();
    data->setData(KvViewHeader::PasteboardType, QByteArray());
    return data;
}

std::unique_ptr<QMimeData> fileDrag() {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile("/tmp/picture.png")});
    return data;
}

// Three sections (A open, B closed with a close button, C open) built from five entries, two of
// which lack a title or a view.
struct ThreeSections {
    // The content views are made by their member initialisers, so they exist before the
    // constructor body hands them to the list.
    KVViewListView list;
    RecordingDelegate delegate;
    QWidget* a = content(200, 30);
    QWidget* b = content(250, 40);
    QWidget* c = content(180, 20);
    // Wider than the other views, so the list would come out 400 wide instead of 250 if an entry
    // without a title were counted.
    QWidget* untitled = content(400, 10);

    ThreeSections() {
        // Differs from the laid-out size of 250 by 101, so that size can only come from the
        // layout.
        list.resize(220, 50);
        list.setDragDelegate(&delegate);
        list.setCollapsableSubviews({
            {a, "A", true, false},
            {nullptr, "no view", true, true},
            {untitled, std::nullopt, true, true},
            {b, "B", false, true},
            {c, "C", true, false},
        });
        // Qt reports a child as visible only while its ancestors are shown, so the checks that
        // expect a visible view or button need the list itself on screen.
        list.show();
    }
    // The reference is good only while the list keeps these sections: replacing them sends the old
    // headers to deferred deletion.
    KvViewHeader& header(int index) { return *list.collapsableSubviews().at(index).header; }
};

} // namespace

// A header is 18 high, but what follows starts 17 below its top, overlapping it by one point. From
// -1, A's view lands at 16 and ends at 16 + 30 = 46, where B's header starts. B is closed, so C's
// header follows at 46 + 17 = 63 and C's view at 80, ending at 100.
TEST(KVViewListView, SectionsAreLaidOutByArithmetic) {
    ThreeSections s;
    const auto& sections = s.list.collapsableSubviews();
    // Stops the test on a wrong count, because the loop below indexes three sections.
    ASSERT_EQ(sections.size(), 3u);
    struct Expected {
        QString title;
        int headerY;
        bool closeButton;
        QWidget* view;
        int viewY;
        bool shown;
    } expected[] = {
        {"A", -1, false, s.a, 16, true},
        {"B", 46, true, s.b, 63, false},
        {"C", 63, false, s.c, 80, true},
    };
    for (int index = 0; index < 3; ++index) {
        const Expected& e = expected[index];
        SCOPED_TRACE(e.title.toStdString());
        const KvViewHeader& header = *sections[index].header;
        EXPECT_EQ(header.stringValue(), e.title);
        EXPECT_EQ(sections[index].title, e.title);
        EXPECT_EQ(header.geometry(), QRect(0, e.headerY, 250, 18));
        EXPECT_EQ(header.closeButtonTag(), index); // the skipped entries take no index
        EXPECT_EQ(header.closeButton()->isVisible(), e.closeButton);
        EXPECT_EQ(header.disclosureButton()->isChecked(), e.shown);
        EXPECT_EQ(sections[index].view, e.view);
        // A closed view is still placed where it would open. B's view sits hidden at 63, the same
        // y as C's header.
        EXPECT_EQ(e.view->pos(), QPoint(0, e.viewY));
        EXPECT_EQ(e.view->isVisible(), e.shown);
    }
    EXPECT_EQ(s.a->size(), QSize(200, 30)); // views keep their size
    EXPECT_FALSE(s.untitled->isVisible());
    // The widest view sets the width; the height ends one point below the last bottom.
    EXPECT_EQ(s.list.size(), QSize(250, 101));
}

TEST(KVViewListView, DisclosureClosesTheGapAndOpensItAgain) {
    ThreeSections s;
    // With A closed, B's header moves up to -1 + 17 = 16, C's to 33 and C's view to 50. The list
    // then ends at 50 + 20 + 1 = 71.
    QTest::mouseClick(s.header(0).disclosureButton(), Qt::LeftButton);
    EXPECT_FALSE(s.list.collapsableSubviews()[0].open);
    EXPECT_FALSE(s.a->isVisible());
    EXPECT_EQ(s.header(1).y(), 16);
    EXPECT_EQ(s.header(2).y(), 33);
    EXPECT_EQ(s.c->y(), 50);
    EXPECT_EQ(s.list.height(), 71);

    // B opens right under its header at 16 + 17 = 33 and ends at 73, which pushes C's header
    // there. C's view runs from 90 to 110, so the height is 111.
    QTest::mouseClick(s.header(1).disclosureButton(), Qt::LeftButton);
    EXPECT_TRUE(s.b->isVisible());
    EXPECT_EQ(s.b->y(), 33);
    EXPECT_EQ(s.header(2).y(), 73);
    EXPECT_EQ(s.list.height(), 111);
    // Opening and closing a section stays inside the list; the delegate hears nothing of it.
    EXPECT_TRUE(s.delegate.calls.isEmpty());
}

TEST(KVViewListView, EmptyListAndWidthChanges) {
    ThreeSections s;
    s.list.setFrameSize(QSize(300, s.list.height()));
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(s.header(index).width(), 300);
        EXPECT_EQ(s.header(index).height(), 18);
        // The close button keeps to the right edge: 300 - 18 = 282.
        EXPECT_EQ(s.header(index).closeButton()->x(), 282);
    }
    // Only the headers follow the list's width; a content view keeps its own.
    EXPECT_EQ(s.b->width(), 250);

    // A QPointer turns null when its object is deleted, so it can watch the header's lifetime
    // without extending it.
    QPointer<KvViewHeader> old = &s.header(0);
    s.list.setCollapsableSubviews({});
    EXPECT_TRUE(s.list.collapsableSubviews().empty());
    // An empty list has no height at all, not even the extra point below the last section. Its
    // width stays, as there is no view left to set one.
    EXPECT_EQ(s.list.height(), 0);
    EXPECT_EQ(s.list.width(), 300);
    EXPECT_FALSE(s.a->isVisible());
    // Headers go once control returns to the event loop; views stay the caller's.
    ASSERT_TRUE(old);
    // No event loop runs in this test, so the deferred deletions are delivered by hand. A plain
    // processEvents() would leave them pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(s.a->parentWidget(), &s.list);
}

TEST(KVViewListView, AppendingKeepsTheSectionsAsTheyWere) {
    ThreeSections s;
    QWidget* d = content(100, 10);
    s.list.appendView({d, "D", true, true});
    const auto& sections = s.list.collapsableSubviews();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[3].header->closeButtonTag(), 3);
    // Appending must not reset the earlier sections: B stays closed and keeps its close button.
    EXPECT_FALSE(sections[1].open);
    EXPECT_TRUE(sections[1].header->closeButton()->isVisible());
    // C ends at 100, so D's header starts there and its view 17 lower.
    EXPECT_EQ(d->y(), 117);
}

TEST(KVViewListView, CloseButtonSendsItsTag) {
    ThreeSections s;
    // B was the fourth of the five entries, yet its tag is 1, since tags count only the entries
    // that became sections.
    QTest::mouseClick(s.header(1).closeButton(), Qt::LeftButton);
    EXPECT_EQ(s.delegate.calls, QStringList{"close 1"});
}

TEST(KVViewListView, HeaderDropsComeOnlyFromAnotherHeaderOfTheSameList) {
    ThreeSections s;
    // A second list, so that a real header with the right data can still be refused for belonging
    // elsewhere.
    KVViewListView other;
    other.setCollapsableSubviews({{content(10, 10), "X", true, false}});
    KvViewHeader& foreign = *other.collapsableSubviews()[0].header;
    const auto header = headerDrag();
    const auto file = fileDrag();
    struct Case {
        const char* name;
        QObject* source;
        const QMimeData* data;
    } refused[] = {
        {"onto itself", &s.header(1), header.get()},
        {"a file", nullptr, file.get()},
        {"a header of another list", &foreign, header.get()},
        {"the header type from elsewhere", nullptr, header.get()},
        {"a header without the header type", &s.header(0), file.get()},
    };
    // A drop needs both a source that is another header of this list and data with the header
    // type. Each case breaks at least one of these. The drop itself is tried as well, since
    // performDragOperation must refuse without relying on the answer given on entry.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.header(1).draggingEntered(c.source, c.data), Qt::IgnoreAction);
        EXPECT_FALSE(s.header(1).isDragging());
        EXPECT_FALSE(s.header(1).performDragOperation(c.source, c.data));
    }
    EXPECT_TRUE(s.delegate.calls.isEmpty());

    // The platform's events: a file dragged over a header is not accepted.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, file.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&s.header(1), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // Entering marks the target as dragged over, and concluding the drop clears the mark again.
    EXPECT_EQ(s.header(0).draggingEntered(&s.header(2), header.get()), Qt::CopyAction);
    EXPECT_TRUE(s.header(0).isDragging());
    EXPECT_TRUE(s.header(0).performDragOperation(&s.header(2), header.get()));
    s.header(0).concludeDragOperation();
    EXPECT_FALSE(s.header(0).isDragging());
    EXPECT_EQ(s.header(1).draggingEntered(&s.header(0), header.get()), Qt::CopyAction);
    // Leaving clears the mark too. The drop that follows still goes through, because it is judged
    // by its source and data and not by the mark.
    s.header(1).draggingExited();
    EXPECT_FALSE(s.header(1).isDragging());
    EXPECT_TRUE(s.header(1).performDragOperation(&s.header(0), header.get()));
    // The list reports the move and leaves its own order to whoever rebuilds it.
    EXPECT_EQ(s.delegate.calls, (QStringList{"move 2 0", "move 0 1"}));
    EXPECT_EQ(s.list.collapsableSubviews()[0].title, "A");
}

TEST(KVViewListView, HeaderPictureLighterAtTopWithDropBar) {
    KVViewListView list;
    KvViewHeader header(QRect(0, 0, 120, 18));
    // Neither header is a section of the list; naming the same list as delegate is enough for one
    // to accept the other.
    header.setDelegate(&list);
    KvViewHeader dragged(QRect(0, 0, 120, 18));
    dragged.setDelegate(&list);
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        header.setHeaderStyle(style);
        const QImage plain = header.grab().toImage();
        const pwtest::Rgba frame = pwtest::premultiplied(plain.pixel(60, 0));
        const pwtest::Rgba top = pwtest::premultiplied(plain.pixel(60, 2));
        const pwtest::Rgba bottom = pwtest::premultiplied(plain.pixel(60, 15));
        EXPECT_GT(top.r, bottom.r);
        EXPECT_TRUE(pwtest::near(frame, {170, 170, 170, 255}, 1)) << frame;
        EXPECT_TRUE(pwtest::near(pwtest::premultiplied(plain.pixel(60, 17)), frame, 0));
        // Only the top and bottom edges are framed.
        EXPECT_TRUE(pwtest::near(pwtest::premultiplied(plain.pixel(0, 9)),
                                 pwtest::premultiplied(plain.pixel(60, 9)), 0));
    }
    // Selected style: light grey 0.85 at the bottom to 0.95 at the top.
    const QImage selected = header.grab().toImage();
    // The shade is read at the middle of each row. Row 1 lies 1.5/18 of the way down from 0.95 to
    // 0.85, about 0.942 or 240 of 255; row 16 lies 16.5/18 down, about 0.858 or 219. The header
    // still has style 1 from the last pass of the loop.
    EXPECT_NEAR(pwtest::premultiplied(selected.pixel(60, 1)).r, 240, 3);
    EXPECT_NEAR(pwtest::premultiplied(selected.pixel(60, 16)).r, 219, 3);

    const auto data = headerDrag();
    // Entering without leaving or dropping keeps the header in its dragged-over state while it is
    // drawn.
    header.draggingEntered(&dragged, data.get());
    const QImage hovered = header.grab().toImage();
    EXPECT_TRUE(pwtest::near(pwtest::premultiplied(hovered.pixel(60, 0)), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(pwtest::near(pwtest::premultiplied(hovered.pixel(60, 1)), {0, 0, 0, 255}, 0));
    // The bar covers exactly rows 0 and 1, in place of the grey frame line; from row 2 the light
    // background shows again.
    EXPECT_GT(pwtest::premultiplied(hovered.pixel(60, 2)).r, 200);
}

TEST(KVViewListView, DraggingAHeaderShowsItsTitleAndEndsTracking) {
    ThreeSections s;
    KvViewHeader& header = s.header(2);
    const QImage image = header.dragImage();
    const QFontMetrics metrics(pw::systemFontForControlSize(pw::SmallControlSize, true));
    // The picture is sized from the title's text: 30 points wider than the text and 6 higher than
    // a line of the font.
    EXPECT_EQ(image.size(), QSize(metrics.horizontalAdvance("C") + 30, metrics.height() + 6));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // rounded corner
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, 1)), 200);

    QSignalSpy ended(&s.list, &KVViewListView::mouseTrackingEnded);
    QTest::mousePress(&header, Qt::LeftButton, {}, QPoint(60, 9));
    EXPECT_TRUE(s.list.isTrackingMouse());
    // The drag runs (and, without a window system that drags, ends at once).
    QTest::mouseMove(&header, QPoint(60, 40));
    QCoreApplication::processEvents();
    // No release is ever sent here, so the end of the drag has to end the tracking; otherwise the
    // list would go on believing that the button is held.
    EXPECT_FALSE(s.list.isTrackingMouse());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(s.delegate.calls.isEmpty());
}

TEST(KVViewListView, TrackingLastsFromPressToTheHandledRelease) {
    ThreeSections s;
    QSignalSpy ended(&s.list, &KVViewListView::mouseTrackingEnded);
    // A press on a widget outside the list must not start tracking.
    QWidget outside;
    QTest::mousePress(&outside, Qt::LeftButton);
    EXPECT_FALSE(s.list.isTrackingMouse());
    QTest::mouseRelease(&outside, Qt::LeftButton);

    QTest::mousePress(s.a, Qt::LeftButton);
    EXPECT_TRUE(s.list.isTrackingMouse());
    QTest::mouseRelease(s.a, Qt::LeftButton);
    EXPECT_TRUE(s.list.isTrackingMouse()); // until the release has been handled
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.list.isTrackingMouse());
    EXPECT_EQ(ended.count(), 1);

    // A second press before the first release is handled keeps the mouse held.
    QTest::mousePress(s.a, Qt::LeftButton);
    QTest::mouseRelease(s.a, Qt::LeftButton);
    QTest::mousePress(s.c, Qt::LeftButton);
    // The first release's end of tracking is still waiting when the second press comes. Handling
    // it now must neither end the tracking nor send the signal.
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.list.isTrackingMouse());
    QTest::mouseRelease(s.c, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.list.isTrackingMouse());
    // One signal from the first press and one for the two overlapping presses together.
    EXPECT_EQ(ended.count(), 2);
}
