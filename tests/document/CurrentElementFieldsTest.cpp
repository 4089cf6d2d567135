// The inspector's current-element fields, and style and filter changes of the whole selection.
#include "document/MyDocument.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "model/images/KvFilter.h"
#include "model/core/Value.h"
#include "model/images/kvFilterGenerator.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseElement.h"

#include <cmath>
#include <limits>

namespace {

// Single precision, because the field setters are called with it; the validation table widens it
// to double, where it is still NaN.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// One row of the field table. `edit` runs on a new document whose first selected element has
// `shape`, so a row can't depend on the rows before it.
struct FieldCase {
    const char* name;
    pf::Rect shape;
    bool constrained;
    std::function<void(MyDocument&)> edit;
    std::optional<pf::Rect> expected; // none: refused, nothing recorded
    const char* undoName = "Transform";
};

// Compares the four numbers within 0.001 instead of exactly, since bounds that went through a
// ratio or a rotation carry float rounding.
void expectNear(pf::Rect actual, pf::Rect expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

} // namespace

using CurrentElementFieldsTest = DocumentCommandsFixture;

TEST_F(CurrentElementFieldsTest, FieldsResizeMoveAndTurnTheFirstSelectedElement) {
    const pf::Rect box{10, 20, 100, 50};
    // Constrained rows keep the ratio of 100 × 50: width 50 gives height 25, height 100 gives
    // width 200. The flat line has no height to scale, so it stays 0. Turning by 90 keeps the
    // centre (60, 45) and swaps the sides, which puts the origin at 60 - 25 = 35 and 45 - 50 = -5.
    // Angle 400 must leave the bounds alone: if it wrapped round to 40 degrees, the box would come
    // out wider and taller.
    const FieldCase cases[] = {
        {"width", box, false, [](MyDocument& d) { d.setCurrentElementWidth(40); },
         pf::Rect{10, 20, 40, 50}},
        {"constrained width", box, true, [](MyDocument& d) { d.setCurrentElementWidth(50); },
         pf::Rect{10, 20, 50, 25}},
        {"constrained height", box, true, [](MyDocument& d) { d.setCurrentElementHeight(100); },
         pf::Rect{10, 20, 200, 100}},
        {"constrained width of a flat line",
         {10, 20, 100, 0},
         true,
         [](MyDocument& d) { d.setCurrentElementWidth(50); },
         pf::Rect{10, 20, 50, 0}},
        {"x", box, false, [](MyDocument& d) { d.setCurrentElementX(-5); },
         pf::Rect{-5, 20, 100, 50}},
        {"y", box, false, [](MyDocument& d) { d.setCurrentElementY(300); },
         pf::Rect{10, 300, 100, 50}},
        {"angle 400 is a full turn", box, false,
         [](MyDocument& d) { d.setCurrentElementAngle(400); }, box, "Rotate"},
        {"angle 90", box, false, [](MyDocument& d) { d.setCurrentElementAngle(90); },
         pf::Rect{35, -5, 50, 100}, "Rotate"},
        {"width NaN", box, false, [](MyDocument& d) { d.setCurrentElementWidth(NaN); }, {}},
        {"width -20", box, false, [](MyDocument& d) { d.setCurrentElementWidth(-20); }, {}},
        {"height 0", box, true, [](MyDocument& d) { d.setCurrentElementHeight(0); }, {}},
        {"x infinite",
         box,
         false,
         [](MyDocument& d) { d.setCurrentElementX(std::numeric_limits<float>::infinity()); },
         {}},
        {"angle NaN", box, false, [](MyDocument& d) { d.setCurrentElementAngle(NaN); }, {}},
    };
    for (const FieldCase& test : cases) {
        SCOPED_TRACE(test.name);
        newDocument();
        addRectangle(test.shape);
        // The second element is selected as well but must keep its bounds in every row, which
        // shows that the fields edit just the first selected one.
        addRectangle({300, 300, 10, 10});
        document->setSelectedElements({0, 1});
        // Set before startClean, so that whatever the switch may record can't be taken for the
        // edit's own undo step.
        document->myDocument().setCurrentElementConstrainProportions(test.constrained);
        startClean();
        test.edit(document->myDocument());
        // Ends the event, so the edit's undo group is closed before the undo manager is asked
        // about it.
        settle();
        expectNear(pw::elementAt(database(), 1)->bounds(), {300, 300, 10, 10});
        // A refused value has to leave both the shape and the undo stack untouched; a step that
        // changed nothing would still make canUndo true.
        if (!test.expected) {
            expectNear(pw::elementAt(database(), 0)->bounds(), test.shape);
            EXPECT_FALSE(document->undoManager().canUndo());
            continue;
        }
        expectNear(pw::elementAt(database(), 0)->bounds(), *test.expected);
        EXPECT_EQ(document->undoManager().undoActionName(), test.undoName);
        // After a turn by 90 the field reads 0 again, so the next entry turns the element further
        // from where it now stands. The size and position rows must not disturb it either.
        EXPECT_EQ(document->myDocument().currentElementAngle(), 0.0f)
            << "the angle field is relative";
        document->undoManager().undo();
        expectNear(pw::elementAt(database(), 0)->bounds(), test.shape);
    }
}

// The validators take the value by reference and may rewrite it, so each answer has three parts:
// accepted or not, the error text, and the value left behind.
TEST_F(CurrentElementFieldsTest, SizeValidationRaisesSmallValuesAndRefusesBadOnes) {
    struct ValidationCase {
        pw::Value in;
        bool accepted;
        pw::Value out;
    };
    // Zero and small positive sizes are raised to 1, as with 0.4, and -0.0 counts as zero.
    // Anything truly below zero is refused, even -0.5. The text "12" isn't parsed as a number, and
    // an empty value, NaN and infinity are refused too.
    const ValidationCase cases[] = {
        {0.4f, true, 1.0},        {-0.0, true, 1.0},
        {300.0, true, 300.0},     {1, true, 1},
        {double(NaN), false, {}}, {-20.0, false, {}},
        {-0.5, false, {}},        {"12", false, {}},
        {pw::Value(), false, {}}, {std::numeric_limits<double>::infinity(), false, {}},
    };
    for (const ValidationCase& test : cases) {
        SCOPED_TRACE(test.in.description().toStdString());
        // Width and height follow the same rules, so each row runs through both validators.
        for (bool width : {true, false}) {
            // A copy for each call: the first validator may have raised the value, and the second
            // must see the original input.
            pw::Value value = test.in;
            QString error;
            const bool accepted =
                width ? document->myDocument().validateCurrentElementWidth(value, &error)
                      : document->myDocument().validateCurrentElementHeight(value, &error);
            EXPECT_EQ(accepted, test.accepted);
            // The error text is filled exactly when the value is refused.
            EXPECT_EQ(error.isEmpty(), test.accepted);
            // `out` has a meaning for accepted values only; the refused rows leave it empty.
            if (accepted) {
                EXPECT_EQ(value, test.out);
            }
        }
    }
}

TEST_F(CurrentElementFieldsTest, AStyleChangeReachesEverySelectedElementInOneStep) {
    for (int i = 0; i < 4; ++i)
        addRectangle({10.0f * i, 0, 5, 5});
    // The selected elements start with different styles, so undo has to give each one its own
    // values back; restoring a single shared style to all of them would fail below.
    pw::setStyleStrokeWidth(*pw::elementAt(database(), 0)->attribute(), 3);
    pw::setStyleStrokeWidth(*pw::elementAt(database(), 2)->attribute(), 7);
    pw::setStyleFillColor(*pw::elementAt(database(), 2)->attribute(), {0, 1, 0, 1});
    // The selection is deliberately out of index order and leaves out element 3.
    document->setSelectedElements({2, 0, 1});
    startClean();
    const QByteArray before = document->archivedContents();
    // Three changes follow without a settle between them, so they fall into the same event and
    // must form one undo step. A settle after each would close the group and leave three.
    document->myDocument().updatedCurrentAttributeForKeyPath(u"strokeWidth", 12.0f);
    document->myDocument().updatedCurrentAttributeForKeyPath(u"fillColor",
                                                             pw::Value(pf::Color(1, 0, 0, 1)));
    document->myDocument().updatedCurrentAttributeForKeyPath(u"fillMode", 2);
    settle();
    for (unsigned index : {0u, 1u, 2u}) {
        const plAttribute& style = *pw::elementAt(database(), index)->attribute();
        EXPECT_EQ(pw::styleStroke(style).width, 12.0f);
        EXPECT_EQ(pw::styleFillColor(style), pf::Color(1, 0, 0, 1));
        EXPECT_EQ(pw::styleFillMode(style), 2);
    }
    // Relies on the default stroke width not being 12.
    EXPECT_NE(pw::styleStroke(*pw::elementAt(database(), 3)->attribute()).width, 12.0f)
        << "not selected";
    EXPECT_EQ(document->undoManager().undoActionName(), "Attribute Change");
    document->undoManager().undo();
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
    EXPECT_EQ(pw::styleStroke(*pw::elementAt(database(), 0)->attribute()).width, 3.0f);
    EXPECT_EQ(pw::styleStroke(*pw::elementAt(database(), 2)->attribute()).width, 7.0f);
    EXPECT_EQ(pw::styleFillColor(*pw::elementAt(database(), 2)->attribute()),
              pf::Color(0, 1, 0, 1));
    // The archive also covers what isn't checked singly, such as the style of element 1, which was
    // never set by hand.
    EXPECT_EQ(document->archivedContents(), before);

    document->setSelectedElements({});
    // Drops the undone step as well, so canUndo below speaks only for the change made with an
    // empty selection.
    startClean();
    document->myDocument().updatedCurrentAttributeForKeyPath(u"strokeWidth", 20.0f);
    settle();
    EXPECT_FALSE(document->undoManager().canUndo()) << "nothing selected, nothing recorded";
}

TEST_F(CurrentElementFieldsTest, AFilterChangeGivesEachSelectedElementItsOwnChain) {
    addRectangle({0, 0, 5, 5});
    addRectangle({10, 0, 5, 5});
    document->setSelectedElements({0, 1});
    startClean();
    const QByteArray before = document->archivedContents();
    document->myDocument().addFilter(QStringLiteral("CISepiaTone"));
    settle();
    // These references are used only up to the next filter command; later checks fetch the
    // generators again, since a command may put others in their place.
    const auto& first = pw::elementAt(database(), 0)->filterGenerator();
    const auto& second = pw::elementAt(database(), 1)->filterGenerator();
    ASSERT_EQ(first->filterChain().size(), 1u);
    ASSERT_EQ(second->filterChain().size(), 1u);
    // Neither the generator nor the filter object may be shared, or editing one element's filter
    // would alter the other element too.
    EXPECT_NE(first, second);
    EXPECT_NE(first->filterChain().front(), second->filterChain().front()) << "copies";
    EXPECT_EQ(document->undoManager().undoActionName(), "Filter Change");

    // An unknown filter name leaves the chain at one entry and must record no step; the count of
    // undos at the end depends on that.
    document->myDocument().addFilter(QStringLiteral("NoSuchFilter"));
    settle();
    EXPECT_EQ(pw::elementAt(database(), 0)->filterGenerator()->filterChain().size(), 1u);

    document->myDocument().addFilter(QStringLiteral("CIExposureAdjust"));
    settle();
    // The new filter was appended at position 1; dragging it to 0 puts it before the sepia one.
    // The check reads the second element, to show that the move reaches the whole selection.
    document->myDocument().kvListViewDragMove(1u, 0u);
    settle();
    const auto& moved = pw::elementAt(database(), 1)->filterGenerator()->filterChain();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->filterName(), "CIExposureAdjust");

    // The filter handed over is taken from the document's own generator, yet the matching entry
    // has to go from the selected elements' chains.
    document->myDocument().kvListViewCloseView(*document->filterGenerator()->filterChain().front());
    settle();
    EXPECT_EQ(pw::elementAt(database(), 1)->filterGenerator()->filterChain().size(), 1u);
    // Four recorded steps: two filters added, one move, one removal. Had the unknown name recorded
    // a step as well, four undos would stop short of the starting archive.
    for (int step = 0; step < 4; ++step)
        document->undoManager().undo();
    EXPECT_EQ(document->archivedContents(), before);
}
