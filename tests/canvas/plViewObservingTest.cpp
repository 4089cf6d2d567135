// The canvas following the document's settings and the inspector's style: the page re-centred
// and redrawn, redraws only, one undoable colour-profile change, style changes handed on.
#include "tests/canvas/CanvasFakes.h"

#include "model/style/plAttribute.h"

using pwtest::FakeDocument;

namespace {

// Members are destroyed in reverse order, so the style outlives the canvas that observes it.
struct ObservingCanvas {
    plAttribute style; // the inspector's style
    pwtest::ShownCanvas shown;

    ObservingCanvas() {
        shown.canvas.startObserving(shown.document.settings,
                                    pw::ObservingOptionNew | pw::ObservingOptionOld);
        shown.canvas.startObserving(style, pw::ObservingOptionNew);
        // Lets the first paint happen now, so that the render counts taken later show only what a
        // test changes.
        QCoreApplication::processEvents();
    }
    // Runs before any member is destroyed, so both observations end while the canvas, the style
    // and the settings still exist.
    ~ObservingCanvas() {
        shown.canvas.stopObserving(style);
        shown.canvas.stopObserving(shown.document.settings);
    }
    // Painting waits for the event loop, so pending updates are handled before the count is read.
    // Comparing two results gives the renders in between.
    int rendersAfterEvents() {
        QCoreApplication::processEvents();
        return shown.canvas.mainLayer().renderCount();
    }
};

} // namespace

TEST(plViewObserving, PageChangesRecentreTheViewportAndRedraw) {
    ObservingCanvas observing;
    plView& canvas = observing.shown.canvas;
    pwtest::FakeSettings& settings = observing.shown.document.settings;
    const struct {
        const char* key;
        std::function<void()> change;
        pf::Size page;
    } cases[] = {
        {"documentSize",
         [&] {
             settings.setDocumentSize({400, 300});
         },
         {400, 300}},
        {"documentMargin",
         [&] {
             // Changes the margin alone. The page is still 400 by 300 from the case before, so the
             // cases depend on their order.
             settings.setDocumentMargin({10, 10, 380, 280});
         },
         {400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Moves the view off centre, since otherwise the re-centring could not be seen. The count
        // on the next line is taken after the pan has been painted, which keeps the pan's own
        // render out of it.
        canvas.viewport().pan({120, -80});
        const int renders = observing.rendersAfterEvents();
        c.change();
        // The viewport has to be right as soon as the setter returns, before any events run. For a
        // 400 by 300 page the centre is (200, 150).
        EXPECT_EQ(canvas.viewport().visibleArea(), pf::Rect({0, 0}, c.page));
        EXPECT_EQ(canvas.viewport().bounds(), pf::Rect({0, 0}, c.page));
        EXPECT_EQ(canvas.viewport().centerPoint(), pf::Point(c.page.width / 2, c.page.height / 2));
        EXPECT_EQ(observing.rendersAfterEvents(), renders + 1);
    }
}

TEST(plViewObserving, AGridColourChangeOnlyRedraws) {
    ObservingCanvas observing;
    plView& canvas = observing.shown.canvas;
    canvas.viewport().pan({120, -80});
    const pf::Point center = canvas.viewport().centerPoint();
    const int renders = observing.rendersAfterEvents();
    observing.shown.document.settings.setGridColor({1, 0, 0, 1});
    // The panned centre survives, unlike after a change of page size or margin.
    EXPECT_EQ(canvas.viewport().centerPoint(), center);
    EXPECT_EQ(observing.rendersAfterEvents(), renders + 1);
    EXPECT_EQ(canvas.mainLayer().lastRendered(), QRegion(canvas.rect()));
}

TEST(plViewObserving, AColourProfileChangeIsOneUndoableEdit) {
    ObservingCanvas observing;
    FakeDocument& document = observing.shown.document;
    const auto before = document.settings.currentColorProfile();
    // A new object, so that it can be told from the former profile by its pointer.
    const auto chosen = std::make_shared<KVColorProfile>();
    document.settings.setCurrentColorProfile(chosen);
    // The settings were changed directly; the canvas, as their observer, told the document.
    EXPECT_EQ(document.profileChanges, 1);
    QCoreApplication::processEvents(); // the event's undo group closes
    ASSERT_TRUE(document.undo.canUndo());

    // The edit layer's own undo and redo announce the profile again; none of it comes back.
    ASSERT_TRUE(document.undo.undo());
    EXPECT_EQ(document.settings.currentColorProfile(), before);
    ASSERT_TRUE(document.undo.redo());
    EXPECT_EQ(document.settings.currentColorProfile(), chosen);
    // Had the canvas taken the undo or the redo for a new choice, this count would have grown.
    EXPECT_EQ(document.profileChanges, 1);
    EXPECT_FALSE(document.undo.canRedo());
    ASSERT_TRUE(document.undo.undo());
    // One undo empties the stack, so the change was recorded as a single edit.
    EXPECT_FALSE(document.undo.canUndo());
}

TEST(plViewObserving, StyleChangesReachTheDocumentUnlessSwitchedOff) {
    ObservingCanvas observing;
    FakeDocument& document = observing.shown.document;
    observing.style.setStrokeWidth(5);
    ASSERT_EQ(document.attributeChanges.size(), 1u);
    EXPECT_EQ(document.attributeChanges[0].keyPath, "strokeWidth");
    EXPECT_EQ(document.attributeChanges[0].value.value<float>(), 5.0f);

    // The canvas goes on observing the style but stops handing changes on, so the width of 6 adds
    // no second entry.
    observing.shown.canvas.setDoNotObserveAttribute(true);
    observing.style.setStrokeWidth(6);
    EXPECT_EQ(document.attributeChanges.size(), 1u);
    // Nor does a style change count as a settings change.
    EXPECT_EQ(document.profileChanges, 0);
}
