// The Arrange and Structure commands and the guide commands: each edit is one named undo step
// that undoes to the archive it started from and redoes to the one it made.
#include "document/MyDocument.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "canvas/plView.h"
#include "model/settings/kvGuide.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseMaskGroup.h"
#include "model/elements/plDatabaseCompoundGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"
#include "tests/support/DocumentCanvas.h"
#include "tests/support/TestSupport.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"

#include <cmath>

#include <functional>

namespace {

using CommandCase = CommandRow<DocumentCommandsFixture>;

// The index names a slot, counted from the bottom. A slot emptied by a command can stay in the
// list as a deleted one, so after such a command an index may name something other than a live
// element.
pf::Rect boundsAt(DocumentCommandsFixture& f, unsigned index) {
    return pw::elementAt(f.database(), index)->bounds();
}

// Rectangles 10 by 10 at the given x (y = 0).
void rowOfSquares(DocumentCommandsFixture& f, int count) {
    // The step of 20 is shared with originalOrder, which divides the left edge by 20 to get the
    // index back. Change both together.
    for (int i = 0; i < count; ++i)
        f.addRectangle({float(20 * i), 0, 10, 10});
}

// Deleted slots are included, so positions in the returned list equal slot indexes. The pointers
// are raw and own nothing: use them only while the drawing still holds its elements.
std::vector<plDatabaseElement*> slots(DocumentCommandsFixture& f) {
    std::vector<plDatabaseElement*> elements;
    for (int i = 0; i < pw::elementCount(f.database()); ++i)
        elements.push_back(pw::elementAt(f.database(), i).get());
    return elements;
}

// Each element stands in at most one slot.
void expectNoElementTwice(DocumentCommandsFixture& f) {
    // Compares addresses, not contents: a restacking that left an element in its old slot as well
    // as its new one would show up here as the same pointer twice.
    const auto elements = slots(f);
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j)
            if (!pw::isDeletedSlot(*elements[i])) {
                // Checking slot i for deletion is enough: if both pointers are equal, slot j holds
                // the same object. Deleted slots are exempt, so two of them may share one.
                EXPECT_NE(elements[i], elements[j]) << "slots " << i << " and " << j;
            }
}

// The elements by the original index they had (identified by their left edge, 20 per index).
std::vector<int> originalOrder(DocumentCommandsFixture& f) {
    // Works only after commands that leave the x positions alone, since the left edge serves as
    // the element's identity.
    std::vector<int> order;
    for (int i = 0; i < pw::elementCount(f.database()); ++i) {
        const plDatabaseElement& element = *pw::elementAt(f.database(), i);
        // A deleted slot gives -1, which no square can give. A square at x = 40 gives 2.
        order.push_back(pw::isDeletedSlot(element) ? -1 : int(element.bounds().origin.x) / 20);
    }
    return order;
}

// Makes a fresh style on each call, so two shapes built with it never start out sharing one style
// object.
std::shared_ptr<plAttribute> styleOfColor(pf::Color color, uint32_t layer = 0) {
    auto style = pw::newStyle();
    pw::setStyleFillColor(*style, color);
    pw::setStyleLayer(*style, layer);
    return style;
}

// Returns the index appendElement gives, ready to be used in a selection. The tests pass type 2
// for a circle and type 1 for a square.
int addShape(DocumentCommandsFixture& f, int type, pf::Rect rect, pf::Color color) {
    return pw::appendElement(f.database(),
                             plDatabaseShape::shapeCreate(type, rect, styleOfColor(color),
                                                          std::make_shared<plElementExtra>()));
}

// A square ring: outer 0..60, hole 20..40 (even-odd).
int addDonut(DocumentCommandsFixture& f, pf::Point at, pf::Color color) {
    // Both squares run through their corners in the same direction, so the hole comes from the
    // even-odd rule and not from opposite windings. With the donut at (0, 0), the point (30, 30)
    // lies inside both contours and is therefore outside the shape.
    auto square = [at](float from, float to) {
        return pw::Contour{{at.x + from, at.y + from},
                           {at.x + to, at.y + from},
                           {at.x + to, at.y + to},
                           {at.x + from, at.y + to}};
    };
    return pw::appendElement(
        f.database(), plDatabaseShape::shapeCreateWithContour({square(0, 60), square(20, 40)},
                                                              styleOfColor(color)));
}

// The grouping and boolean commands append what they make, so their result is found here. The
// drawing must hold at least one slot, or the index would fall below zero.
const plDatabaseElement& last(DocumentCommandsFixture& f) {
    return *pw::elementAt(f.database(), pw::elementCount(f.database()) - 1);
}

// The vector parameter lets a test write its rows as a plain braced list.
void runCases(DocumentCommandsFixture& f, const std::vector<CommandCase>& cases) {
    runCommandCases<DocumentCommandsFixture>(f, cases);
}

// The list is handed on in the order given. Several cases pass it unsorted on purpose, to show
// that the result does not depend on the order of selecting.
void select(DocumentCommandsFixture& f, std::vector<int> selection) {
    f.document->setSelectedElements(selection);
}

} // namespace

using ArrangeCommandsTest = DocumentCommandsFixture;

TEST_F(ArrangeCommandsTest, AlignmentAndDistributionMoveByExactTranslations) {
    // Element 0 is the reference and spans 10 to 30 on both axes. Element 1 is 10 wide and 6 high,
    // so a mix-up of width and height would give a wrong number.
    auto twoSelected = [](auto& f) {
        f.addRectangle({10, 10, 20, 20});
        f.addRectangle({50, 40, 10, 6});
        select(f, {0, 1});
    };
    // Only the pointer is captured, so the key must be a string literal, which outlives the row
    // that uses it.
    auto align = [](const char* key) {
        return [key](auto& f) { f.document->myDocument().shapeAlign(QString::fromLatin1(key)); };
    };
    // The expected origins follow from the reference span 10 to 30: center is 20 - 10/2 = 15,
    // right is 30 - 10 = 20, middle is 20 - 6/2 = 17 and bottom is 30 - 6 = 24. The other
    // coordinate must stay as it was.
    auto expectSecondAt = [](pf::Point origin) {
        return [origin](auto& f) {
            EXPECT_EQ(boundsAt(f, 0).origin, pf::Point(10, 10)) << "the reference stays";
            EXPECT_EQ(boundsAt(f, 1).origin, origin);
        };
    };
    // With a single element selected, the page takes the place of the reference. On this 200 by
    // 100 page the bottom alignment gives y = 100 - 6 = 94, and the left alignment gives x = 0.
    auto onPage = [](auto& f) {
        f.document->documentProperty().setDocumentWidth(200);
        f.document->documentProperty().setDocumentHeight(100);
        f.addRectangle({50, 40, 10, 6});
        select(f, {0});
    };
    runCases(
        *this,
        {
            {"left", twoSelected, align("LEFT"), expectSecondAt({10, 40}), "Align Object"},
            {"center", twoSelected, align("CENTER"), expectSecondAt({15, 40}), "Align Object"},
            {"right", twoSelected, align("RIGHT"), expectSecondAt({20, 40}), "Align Object"},
            {"top is the smaller y", twoSelected, align("TOP"), expectSecondAt({50, 10}),
             "Align Object"},
            {"middle", twoSelected, align("MIDDLE"), expectSecondAt({50, 17}), "Align Object"},
            {"bottom", twoSelected, align("BOTTOM"), expectSecondAt({50, 24}), "Align Object"},
            {"left of page, one element", onPage, align("LEFTPAGE"),
             [](auto& f) { EXPECT_EQ(boundsAt(f, 0).origin, pf::Point(0, 40)); }, "Align Object"},
            {"bottom of page", onPage, align("BOTTOMPAGE"),
             [](auto& f) { EXPECT_EQ(boundsAt(f, 0).origin, pf::Point(50, 94)); }, "Align Object"},
            {"right margin",
             [&](auto& f) {
                 onPage(f);
                 // The margin is measured inwards from the right edge of the page: 200 - 15 - 10 =
                 // 175 for the element's left edge.
                 f.document->documentProperty().setRightMargin(15);
             },
             align("RIGHTMARGIN"),
             [](auto& f) { EXPECT_EQ(boundsAt(f, 0).origin, pf::Point(175, 40)); }, "Align Object"},
            {"distribute centres 0, 10, 50 to 0, 25, 50",
             [](auto& f) {
                 // The elements are added out of positional order, with centres 50, 0 and 10. The
                 // outer two must stay and the middle one goes to (0 + 50) / 2 = 25, so the
                 // command has to go by position and not by index.
                 f.addRectangle({45, 0, 10, 10});
                 f.addRectangle({-5, 0, 10, 10});
                 f.addRectangle({5, 0, 10, 10});
                 select(f, {0, 1, 2});
             },
             [](auto& f) { f.document->myDocument().distribute(0); },
             [](auto& f) {
                 EXPECT_FLOAT_EQ(pf::midX(boundsAt(f, 0)), 50);
                 EXPECT_FLOAT_EQ(pf::midX(boundsAt(f, 1)), 0);
                 EXPECT_FLOAT_EQ(pf::midX(boundsAt(f, 2)), 25);
             },
             "Distribute Horizontally"},
            {"overlapping elements end abutting, the last moving too",
             [](auto& f) {
                 // Three rectangles 20 high share a span of only 24, from 0 to 24, so no positive
                 // gap can fit. They are then laid edge to edge, which pushes the last one beyond
                 // its old place.
                 f.addRectangle({0, 0, 10, 20});
                 f.addRectangle({0, 2, 10, 20});
                 f.addRectangle({0, 4, 10, 20});
                 select(f, {2, 1, 0});
             },
             [](auto& f) { f.document->myDocument().distribute(1); },
             [](auto& f) {
                 // The edges are compared with each other and not with fixed numbers, because
                 // boundsWithExtra may reach beyond the plain rectangle. On the y-down page, maxY
                 // is the lower edge.
                 const float first = pf::maxY(pw::elementAt(f.database(), 0)->boundsWithExtra());
                 EXPECT_FLOAT_EQ(pw::elementAt(f.database(), 1)->boundsWithExtra().origin.y, first);
                 EXPECT_FLOAT_EQ(pw::elementAt(f.database(), 2)->boundsWithExtra().origin.y,
                                 pf::maxY(pw::elementAt(f.database(), 1)->boundsWithExtra()));
             },
             "Distribute Vertically"},
        });
}

TEST_F(ArrangeCommandsTest, AlignmentWithoutAReferenceAndDistributionOfTwoRecordNothing) {
    addRectangle({10, 10, 20, 20});
    addRectangle({50, 10, 20, 20});
    // With one element selected, LEFT has nothing to align to, unlike LEFTPAGE, which works on a
    // single element.
    select(*this, {0});
    startClean();
    // Taken while only element 0 is selected and compared after both are, so the final equality
    // also requires that the archive does not depend on the selection.
    const QByteArray before = document->archivedContents();
    document->myDocument().shapeAlign(QStringLiteral("LEFT"));
    select(*this, {0, 1});
    // Two elements are both outer ones, and there is none between them to move.
    document->myDocument().distribute(0);
    settle();
    EXPECT_EQ(document->archivedContents(), before);
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(ArrangeCommandsTest, StackingFlipsAndTurnsAreOneStepEach) {
    // The returned setup captures the count and selection by value, since it runs after this call
    // has ended.
    auto squares = [](int count, std::vector<int> selection) {
        return [count, selection](auto& f) {
            rowOfSquares(f, count);
            select(f, selection);
        };
    };
    // The order lists, slot by slot, the original index of the square now there, with -1 for a
    // deleted slot. The selection lists slots after the command. An element already at the end it
    // is sent towards stays put and leaves the selection: sending 0 and 3 backward swaps 3 with 2
    // and leaves only slot 2 selected.
    auto expectOrder = [](std::vector<int> order, std::vector<int> selection) {
        return [order, selection](auto& f) {
            // Sending to the back or front puts the elements in new slots and leaves deleted ones
            // behind, so eight squares with two moved take ten slots. The moved ones end in
            // reverse order: 3 and 7 sent to the back stand as 7, 3.
            EXPECT_EQ(originalOrder(f), order);
            EXPECT_EQ(pw::selectedIndexes(f.database()), selection);
            expectNoElementTwice(f);
        };
    };
    // A rectangle would look the same after a flip, so a shape without symmetry is needed. Its box
    // is 20 by 10 with centre (10, 5) and has no corner at (20, 10) at first. The horizontal flip
    // brings (0, 10) there, and the vertical flip brings (20, 0) there.
    auto triangle = [](auto& f) {
        pw::appendElement(f.database(), plDatabaseShape::shapeCreateWithContour(
                                            {{{0, 0}, {20, 0}, {0, 10}}}, pw::newStyle()));
        select(f, {0});
    };
    // Whether the shape's outline has a corner near the point.
    auto expectCorner = [](pf::Point corner) {
        return [corner](auto& f) {
            // Searches all contours, so the check does not depend on which point the outline
            // starts from or which way it runs after the command.
            bool found = false;
            for (const auto& contour : pw::elementAt(f.database(), 0)->contoursFromShape())
                for (const auto& p : contour)
                    found |= std::abs(p.x - corner.x) < 0.01 && std::abs(p.y - corner.y) < 0.01;
            EXPECT_TRUE(found) << corner.x << ", " << corner.y;
        };
    };
    runCases(
        *this,
        {
            {"send backward 0 and 3", squares(5, {0, 3}),
             [](auto& f) { f.document->myDocument().sendBackward(); },
             expectOrder({0, 1, 3, 2, 4}, {2}), "Send Backward"},
            {"send backward a block", squares(6, {4, 5}),
             [](auto& f) { f.document->myDocument().sendBackward(); },
             expectOrder({0, 1, 2, 4, 5, 3}, {3, 4}), "Send Backward"},
            {"bring forward", squares(4, {1, 3}),
             [](auto& f) { f.document->myDocument().bringForward(); },
             expectOrder({0, 2, 1, 3}, {2}), "Bring Forward"},
            {"send to back 3 and 7", squares(8, {3, 7}),
             [](auto& f) { f.document->myDocument().sendToBack(); },
             expectOrder({7, 3, 0, 1, 2, -1, 4, 5, 6, -1}, {0, 1}), "Send To Back"},
            {"bring to front 2 and 5", squares(6, {2, 5}),
             [](auto& f) { f.document->myDocument().bringToFront(); },
             expectOrder({0, 1, -1, 3, 4, -1, 5, 2}, {6, 7}), "Bring To Front"},
            {"flip horizontally", triangle, [](auto& f) { f.document->myDocument().flip(false); },
             expectCorner({20, 10}), "Flip Horizontally"},
            {"flip vertically", triangle, [](auto& f) { f.document->myDocument().flip(true); },
             expectCorner({20, 10}), "Flip Vertically"},
            {"quarter turn clockwise about the centre",
             [](auto& f) {
                 // The centre (10, 5) stays fixed while the sides swap: a box 10 wide and 20 high
                 // around it starts at (10 - 5, 5 - 10) = (5, -5). The result may reach above the
                 // page and is not pushed back onto it.
                 f.addRectangle({0, 0, 20, 10});
                 select(f, {0});
             },
             [](auto& f) { f.document->myDocument().rotateQuarter(true); },
             [](auto& f) {
                 const pf::Rect b = boundsAt(f, 0);
                 EXPECT_NEAR(b.origin.x, 5, 1e-4);
                 EXPECT_NEAR(b.origin.y, -5, 1e-4);
                 EXPECT_NEAR(b.size.width, 10, 1e-4);
                 EXPECT_NEAR(b.size.height, 20, 1e-4);
             },
             "Rotate Clockwise"},
            {"quarter turn counterclockwise of a triangle", triangle,
             [](auto& f) { f.document->myDocument().rotateQuarter(false); },
             // About (10, 5): (20, 0) goes to (5, -5) counter-clockwise on the y-down page.
             expectCorner({5, -5}), "Rotate Counterclockwise"},
        });
}

TEST_F(ArrangeCommandsTest, SelectionSteppingSelectsTheNeighbourWithoutAnUndoStep) {
    rowOfSquares(*this, 3);
    startClean();
    // Selecting comes after startClean, so the last check also requires that setting a selection
    // records no undo step.
    select(*this, {0});
    document->myDocument().nextObjectBelow();
    // At either end the selection stays where it is: it neither wraps around nor becomes empty.
    EXPECT_EQ(pw::selectedIndexes(database()), std::vector<int>{0}) << "nothing below 0";
    document->myDocument().nextObjectAbove();
    EXPECT_EQ(pw::selectedIndexes(database()), std::vector<int>{1});
    // With several selected, the step down starts from the highest, here 2, so it lands on 1,
    // which was itself selected. The result is that one element alone.
    select(*this, {2, 1});
    document->myDocument().nextObjectBelow();
    EXPECT_EQ(pw::selectedIndexes(database()), std::vector<int>{1}) << "below the highest";
    select(*this, {2});
    document->myDocument().nextObjectAbove();
    EXPECT_EQ(pw::selectedIndexes(database()), std::vector<int>{2}) << "nothing above the last";
    // Without a selection there is no starting point, and the command must not pick one.
    select(*this, {});
    document->myDocument().nextObjectAbove();
    EXPECT_TRUE(pw::selectedIndexes(database()).empty());
    settle();
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(ArrangeCommandsTest, GroupsAndBooleansAreOneStepEach) {
    const pf::Color red(1, 0, 0), blue(0, 0, 1);
    // Index order and layer order disagree on purpose: element 0 is the lowest by index but lies
    // on the upper layer. The selection is scrambled as well, so the expected member order can
    // only come from sorting by layer and then index.
    auto twoLayers = [](auto& f) {
        const uint32_t top = f.addLayer();
        f.addRectangle({0, 0, 10, 10}, top);
        f.addRectangle({20, 0, 10, 10}, 0);
        f.addRectangle({40, 0, 10, 10}, 0);
        select(f, {2, 0, 1});
        // Makes the upper layer current, so the group's layer can be told from layer 0, where two
        // of its three members lie.
        pw::setCurrentLayer(f.database(), top);
    };
    // A type_info cannot be copied, hence the reference. Capturing it is sound because such
    // objects live until the program ends.
    auto expectGroupOf = [](const std::type_info& kind) {
        return [&kind](auto& f) {
            const plDatabaseElement& made = last(f);
            // Compares the exact dynamic type, so a mask or compound group does not pass for a
            // plain one. A failed assertion also leaves the lambda before the cast below.
            ASSERT_EQ(typeid(made), kind);
            const auto& members = static_cast<const plDatabaseGroup&>(made).elementsInGroup();
            ASSERT_EQ(members.size(), 3u);
            // Bottom layer first, then by index.
            EXPECT_EQ(members[0]->bounds().origin.x, 20);
            EXPECT_EQ(members[1]->bounds().origin.x, 40);
            EXPECT_EQ(members[2]->bounds().origin.x, 0);
            EXPECT_EQ(pw::styleLayer(*made.attribute()), 1u) << "the current layer";
            // The three sources had slots 0 to 2 and those slots stay in the list, so the group
            // lands in slot 3 and is the only thing selected.
            EXPECT_EQ(pw::selectedIndexes(f.database()), std::vector<int>{3});
        };
    };
    // The circle fills the box 0 to 40 and the square covers 20 to 60, so the square's corner sits
    // at the circle's centre. The union and the xor both reach 0 to 60, while the intersection is
    // the quarter disc from 20 to 40.
    auto circleAndSquare = [red, blue](auto& f) {
        addShape(f, 2, {0, 0, 40, 40}, red);
        addShape(f, 1, {20, 20, 40, 40}, blue);
        select(f, {0, 1});
    };
    // The numbers are 0 for unite, 1 for subtract, 2 for intersect and 3 for xor.
    auto booleanOf = [](int operation) {
        return [operation](auto& f) { f.document->myDocument().boolean(operation); };
    };
    // The result alone, where the sources were; styled like the first.
    auto expectResult = [red](pf::Rect expected) {
        // Subtracting the lower right quarter leaves the circle's extreme points at the left, top,
        // right and bottom in place, so the box remains 0 to 40. The tolerance of 0.5 leaves room
        // for small deviations along the curve.
        return [red, expected](auto& f) {
            EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(f.database(), 0)));
            EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(f.database(), 1)));
            const plDatabaseElement& made = last(f);
            EXPECT_EQ(pw::styleFillColor(*made.attribute()), red);
            const pf::Rect b = made.bounds();
            EXPECT_NEAR(b.origin.x, expected.origin.x, 0.5);
            EXPECT_NEAR(b.origin.y, expected.origin.y, 0.5);
            EXPECT_NEAR(b.size.width, expected.size.width, 0.5);
            EXPECT_NEAR(b.size.height, expected.size.height, 0.5);
            EXPECT_EQ(pw::selectedIndexes(f.database()), std::vector<int>{2});
        };
    };
    runCases(
        *this,
        {
            {"group", twoLayers, [](auto& f) { f.document->myDocument().makeGroup(0); },
             expectGroupOf(typeid(plDatabaseGroup)), "Group"},
            {"mask group", twoLayers, [](auto& f) { f.document->myDocument().makeGroup(1); },
             expectGroupOf(typeid(plDatabaseMaskGroup)), "Group"},
            {"compound group", twoLayers, [](auto& f) { f.document->myDocument().makeGroup(2); },
             expectGroupOf(typeid(plDatabaseCompoundGroup)), "Group"},
            {"ungroup a group and a shape",
             [](auto& f) {
                 f.addRectangle({0, 0, 10, 10});
                 f.addRectangle({20, 0, 10, 10});
                 f.addRectangle({40, 0, 10, 10});
                 select(f, {0, 1});
                 // The grouping belongs to the setup. It puts the group in slot 3 behind the three
                 // rectangles, and ungrouping then appends its two members as slots 4 and 5.
                 f.document->myDocument().makeGroup(0);
                 select(f, {3, 2});
             },
             [](auto& f) { f.document->myDocument().ungroup(); },
             [](auto& f) {
                 EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(f.database(), 3)));
                 // Only the released members are selected afterwards. The plain rectangle in slot
                 // 2 was selected too, but drops out.
                 EXPECT_EQ(pw::selectedIndexes(f.database()), (std::vector<int>{4, 5}));
                 EXPECT_EQ(boundsAt(f, 4).origin.x, 0) << "members on top, in member order";
                 EXPECT_EQ(boundsAt(f, 5).origin.x, 20);
                 EXPECT_EQ(boundsAt(f, 2).origin.x, 40) << "the shape stays";
             },
             "Ungroup"},
            {"unite", circleAndSquare, booleanOf(0), expectResult({0, 0, 60, 60}), "Unite"},
            {"subtract", circleAndSquare, booleanOf(1), expectResult({0, 0, 40, 40}), "Subtract"},
            {"intersect", circleAndSquare, booleanOf(2), expectResult({20, 20, 20, 20}),
             "Intersect"},
            {"xor", circleAndSquare, booleanOf(3), expectResult({0, 0, 60, 60}), "Xor"},
            {"a donut keeps its hole",
             [red, blue](auto& f) {
                 // The ring spans 0 to 60 and the square begins at x = 50, so they overlap in a
                 // strip of the ring and the square never touches the hole at 20 to 40.
                 addDonut(f, {0, 0}, red);
                 addShape(f, 1, {50, 0, 30, 30}, blue);
                 select(f, {0, 1});
             },
             booleanOf(0),
             [](auto& f) {
                 const plDatabaseElement& made = last(f);
                 // The three points test the hole, the ring away from the square, and the part of
                 // the square beyond the ring at x = 60.
                 EXPECT_FALSE(made.containsPoint({30, 30})) << "the hole";
                 EXPECT_TRUE(made.containsPoint({10, 30}));
                 EXPECT_TRUE(made.containsPoint({70, 10}));
             },
             "Unite"},
        });
}

TEST_F(ArrangeCommandsTest, IntersectOfAGroupGivesOneShapePerOverlappingMember) {
    const pf::Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    // The blue square, 10 to 30, overlaps the red one, 0 to 20, but is far from the green one at
    // 100. Only the red member can therefore leave a piece.
    addShape(*this, 1, {0, 0, 20, 20}, red);
    addShape(*this, 1, {100, 0, 20, 20}, green);
    addShape(*this, 1, {10, 10, 20, 20}, blue);
    select(*this, {0, 1});
    document->myDocument().makeGroup(0);
    select(*this, {3, 2});
    // Placed after the grouping, so that the intersection starts from a clean state with the group
    // already in slot 3.
    startClean();
    document->myDocument().boolean(2);
    settle();
    // The piece takes its colour from the group member it was cut from, not from the blue square
    // that cut it.
    EXPECT_EQ(pw::styleFillColor(*last(*this).attribute()), red) << "only the overlapping member";
    EXPECT_EQ(typeid(last(*this)), typeid(plDatabaseShape));

    select(*this, {4});
    document->myDocument().boolean(2);
    // The count is of slots, deleted ones included: three squares, the group and the one result
    // make five, and the second call must add none.
    EXPECT_EQ(pw::elementCount(database()), 5) << "one element: no target, nothing changes";
}

// A plain group covers what any of its members covers: where two members overlap, the target
// is still there, not cancelled as by an even-odd reading of all their outlines together.
TEST_F(ArrangeCommandsTest, AGroupTargetCoversItsMembersOverlap) {
    const pf::Color red(1, 0, 0), blue(0, 0, 1);
    // The blue members span x 10 to 50 and 30 to 70, so they overlap from 30 to 50. Both lie well
    // inside the red rectangle, and whatever the subtraction misses would remain as red.
    addShape(*this, 1, {0, 0, 100, 40}, red);
    addShape(*this, 1, {10, 10, 40, 20}, blue);
    addShape(*this, 1, {30, 10, 40, 20}, blue);
    select(*this, {1, 2});
    document->myDocument().makeGroup(0);
    select(*this, {0, 3});
    document->myDocument().boolean(1);
    const plDatabaseElement& made = last(*this);
    // The three points run diagonally through the overlap, which spans 30 to 50 by 10 to 30.
    for (const pf::Point inOverlap : {pf::Point{40, 20}, pf::Point{35, 15}, pf::Point{45, 25}})
        EXPECT_FALSE(made.containsPoint(inOverlap)) << inOverlap.x << ", " << inOverlap.y;
    EXPECT_FALSE(made.containsPoint({20, 20})) << "one member alone";
    EXPECT_TRUE(made.containsPoint({90, 20})) << "outside the group";
}

TEST_F(ArrangeCommandsTest, BooleanResultsPicture) {
    const pf::Color red(0.9f, 0.2f, 0.2f), blue(0.2f, 0.3f, 0.9f);
    // One row per operation, each a circle with a square over its lower right, and a donut
    // united with a square.
    for (int operation = 0; operation < 4; ++operation) {
        // Each pair is 60 wide and starts 80 after the one before, at 10, 90, 170 and 250, so
        // neighbouring results never touch.
        const float x = 10 + 80 * float(operation);
        // The returned indexes are needed because every round leaves more slots behind, so fixed
        // numbers would name older shapes.
        const int circle = addShape(*this, 2, {x, 10, 40, 40}, red);
        const int square = addShape(*this, 1, {x + 20, 30, 40, 40}, blue);
        select(*this, {circle, square});
        document->myDocument().boolean(operation);
    }
    // Here the ring covers 10 to 70 by 100 to 160 and its hole 30 to 50 by 120 to 140. The square
    // starts at x = 50, just where the hole ends, so the hole must stay fully open.
    const int donut = addDonut(*this, {10, 100}, red);
    const int square = addShape(*this, 1, {50, 110, 40, 40}, blue);
    select(*this, {donut, square});
    document->myDocument().boolean(0);
    settle();
    pwtest::DocumentCanvas canvas(340, 180);
    // Drawn with the identity transform, so page points and pixels coincide and the checks below
    // can use page coordinates.
    document->myDocument().drawDatabase(canvas.context(), {0, 0, 340, 180}, false,
                                        pf::AffineTransform());
    // The saved picture is for looking at. The checks read the canvas itself.
    canvas.image().save(QString::fromStdString(pwtest::outputPath("boolean-results.png")));
    EXPECT_NE(canvas.pixel(15, 30), 0xffffffffu) << "unite keeps the circle";
    // The point (125, 45) is inside the square but just outside the circle around (110, 30) with
    // radius 20, since 15² + 15² = 450 exceeds 400. It would be painted only if some of the square
    // had been kept.
    EXPECT_EQ(canvas.pixel(45 + 80, 45), 0xffffffffu) << "subtract takes the square away";
    EXPECT_EQ(canvas.pixel(15 + 160, 30), 0xffffffffu) << "intersect keeps the overlap only";
    // The point (275, 35) lies in both the circle around (270, 30) and the square that starts at
    // (270, 30).
    EXPECT_EQ(canvas.pixel(35 + 240, 35), 0xffffffffu) << "xor leaves the overlap out";
    EXPECT_EQ(canvas.pixel(40, 130), 0xffffffffu) << "the donut's hole";
}

// --- Guides ---

TEST_F(ArrangeCommandsTest, GuideCommandsAreOneStepEach) {
    // A guide at angle 0 is horizontal. It goes straight into the guide database as setup, so the
    // sheet has a guide at index 0 to edit.
    auto oneGuide = [](auto& f) {
        f.document->documentProperty().mutableGuideDatabase().append(
            kvGuide::guideFromPoint({40, 100}, 0));
    };
    // The first argument 1 accepts the sheet, and 0 cancels it. The index names the guide to
    // replace, while pw::NotFound asks for a new one.
    auto sheetEnds = [](QVariantMap content, int index) {
        return [content, index](auto& f) {
            EXPECT_TRUE(f.document->myDocument().newGuidePanelDidEnd(1, content, index));
        };
    };
    // An edited guide stays in the database and its replacement is added after it, so the list's
    // length says nothing about how many guides are in force. Only the valid ones count.
    auto validGuides = [](DocumentCommandsFixture& f) {
        std::vector<std::shared_ptr<kvGuide>> valid;
        for (const auto& guide : f.document->documentProperty().guideDatabase())
            if (guide->isValid())
                valid.push_back(guide);
        return valid;
    };
    runCases(*this,
             {
                 {"edit a horizontal guide to y = 150", oneGuide,
                  sheetEnds({{"type", 0}, {"angle", 0}, {"xposition", 0}, {"yposition", 150}}, 0),
                  [validGuides](auto& f) {
                      const auto valid = validGuides(f);
                      ASSERT_EQ(valid.size(), 1u);
                      // The sheet sent an x of 0, but a horizontal guide takes only the y from it.
                      EXPECT_EQ(valid[0]->line().origin()._x, 40) << "keeps its x";
                      EXPECT_EQ(valid[0]->line().origin()._y, 150);
                  },
                  "Edit Guide"},
                 {"a new angled guide passes through the page centre", [](auto&) {},
                  sheetEnds({{"type", 2}, {"angle", 30}, {"xposition", 7}, {"yposition", 9}},
                            pw::NotFound),
                  [validGuides](auto& f) {
                      const auto valid = validGuides(f);
                      ASSERT_EQ(valid.size(), 1u);
                      const pf::Size page = f.document->documentProperty().documentSize();
                      // The positions 7 and 9 from the sheet must have no effect on a new angled
                      // guide.
                      EXPECT_NEAR(valid[0]->line().origin()._x, page.width / 2, 1e-4);
                      EXPECT_NEAR(valid[0]->line().origin()._y, page.height / 2, 1e-4);
                      EXPECT_EQ(valid[0]->orientation(), kvGuide::Oblique);
                  },
                  "New Guide"},
                 {"clear guides, locked ones too",
                  [oneGuide](auto& f) {
                      oneGuide(f);
                      // Locked after the guide is added, so the case shows that the lock does not
                      // hold back clearing.
                      f.document->documentProperty().setLockGuide(true);
                  },
                  [](auto& f) { f.document->myDocument().clearAllGuides(); },
                  [validGuides](auto& f) { EXPECT_TRUE(validGuides(f).empty()); }, "Clear Guides"},
             });
}

TEST_F(ArrangeCommandsTest, AGuideShownInTheSheetIsMadeAgainUnchanged) {
    // Covers a negative angle, one beyond 90 and both axis directions, where slopes or signs are
    // easily lost.
    for (float angle : {-30.0f, 30.0f, 0.0f, 90.0f, 135.0f}) {
        SCOPED_TRACE(angle);
        // A fresh document for each angle keeps the indexes fixed: the first guide is at 0 and its
        // replacement at 1.
        newDocument();
        document->documentProperty().mutableGuideDatabase().append(
            kvGuide::guideFromPoint({50, 60}, angle));
        // Copied by value, because accepting the sheet adds to the database this line is read
        // from.
        const EULine2d before = document->documentProperty().guideDatabase()[0]->line();
        ASSERT_TRUE(document->myDocument().newGuidePanelDidEnd(
            1, document->myDocument().editGuideContent(0), 0));
        const EULine2d after = document->documentProperty().guideDatabase()[1]->line();
        // The same line: parallel directions and the old origin on it.
        EXPECT_NEAR(before.versor()._x * after.versor()._y - before.versor()._y * after.versor()._x,
                    0, 1e-6);
        // The replacement may have its origin elsewhere along the line, so the distance to the
        // line is checked instead of comparing the two origins.
        EXPECT_NEAR(after.distanceToPoint(before.origin()), 0, 1e-4);
    }
}

TEST_F(ArrangeCommandsTest, TheGuideSheetRefusesWhatIsNotAFiniteNumberAndCancelChangesNothing) {
    startClean();
    // These values are acceptable as they stand, so each refusal below can only come from the one
    // entry that was changed.
    const QVariantMap base{{"type", 0}, {"angle", 0}, {"xposition", 0}, {"yposition", 10}};
    for (const char* key : {"angle", "xposition", "yposition"})
        for (double bad : {std::nan(""), HUGE_VAL}) {
            // A new copy for each try keeps one bad value from carrying over to the next key.
            QVariantMap content = base;
            content[key] = bad;
            EXPECT_FALSE(document->myDocument().newGuidePanelDidEnd(1, content, pw::NotFound))
                << key;
        }
    // The content is valid here, so the false result comes from the cancel code 0 alone.
    EXPECT_FALSE(document->myDocument().newGuidePanelDidEnd(0, base, pw::NotFound)) << "cancelled";
    settle();
    // The list must be entirely empty, without even an invalid guide left in it.
    EXPECT_TRUE(document->documentProperty().guideDatabase().empty());
    EXPECT_FALSE(document->undoManager().canUndo());
}
