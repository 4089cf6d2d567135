// The path, text and image-placement commands: each one step, undone to the same archive and
// redone; the edge cases that decide their results.
#include "document/MyDocument.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "canvas/plView.h"

#include "model/images/KVImage.h"
#include "model/database/plBezierPathEditor.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plDatabaseText.h"

#include "platform/commands/CommandRouter.h"
#include "platform/graphics/Image.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/FontFallback.h"
#include "platform/services/UndoManager.h"

#include "text/TextOnPath.h"
#include "model/database/plDatabase.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"

#include <QFontDialog>
#include <QImage>

namespace {

// Builds small drawings whose elements are known by the order they were added, runs one MyDocument
// command on the selection, and reads the result back from the database. The add helpers give an
// element a distinctive style, so that a check can tell where a colour, size or text came from.
// Commands that replace an element leave its slot behind as deleted and append the new one, so the
// checks look for results at the next free index. Three kinds of test share the helpers: a table
// of commands that record a step, a table of commands that find nothing to do, and two tests of
// the path editor.
class PathTextImageCommandsTest : public DocumentCommandsFixture {
public:
    // Dereferences without a check, so the index must be one already handed out. A deleted slot
    // still counts: the tests pass its element to isDeletedSlot.
    const plDatabaseElement& element(int index) { return *database().getElement(index); }
    // Hands out a copy to edit. The edits reach the element when the caller passes the copy to
    // setStyle, which is why the set-ups below end with that call.
    std::shared_ptr<plAttribute> styleOf(int index) {
        return pw::copyOfStyle(*element(index).attribute());
    }
    void setStyle(int index, const std::shared_ptr<plAttribute>& style) {
        database().getElement(index)->setAttribute(style);
    }
    int addStrokedRectangle() {
        // Stroke and fill get different colours so that the outline test can tell them apart: its
        // result must be filled with the stroke's red, not the fill's blue.
        const int index = addRectangle({10, 10, 100, 50});
        std::shared_ptr<plAttribute> style = styleOf(index);
        pw::setStyleStrokeWidth(*style, 4);
        pw::setStyleStrokeColor(*style, {1, 0, 0, 1});
        pw::setStyleFillColor(*style, {0, 0, 1, 1});
        setStyle(index, style);
        return index;
    }
    // Curves for the smoothing commands to act on.
    static std::unique_ptr<plDatabaseShape> oval() {
        // Belongs to no database until addOval appends it. Calling this again gives an equal oval,
        // which expectRebuiltOval uses as its reference once the command has deleted the first
        // one.
        return plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, {10, 10, 80, 40},
                                            pw::newStyle(), std::make_shared<plElementExtra>());
    }
    int addOval() { return database().appendDbElement(oval()); }
    // The oval rebuilt on top as a plain shape from `rebuilt` of its path, placed as it was.
    void expectRebuiltOval(KVBezierPath (KVBezierPath::*rebuilt)() const) {
        // The expected path is worked out afresh: the member function passed in is called on the
        // path of a second, identical oval, and the command's result must equal it exactly.
        const std::unique_ptr<plDatabaseShape> source = oval();
        EXPECT_TRUE(plDatabase::isDeletedSlot(element(0)));
        // The cast below would also accept a subclass of plDatabaseShape; comparing the class name
        // pins the exact type.
        EXPECT_EQ(std::string(element(1).className()), "plDatabaseShape");
        const auto* shape = dynamic_cast<const plDatabaseShape*>(&element(1));
        // A failed ASSERT in a helper leaves just the helper, so the calling test goes on after
        // it.
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->bezierPath(), (source->bezierPath().*rebuilt)());
        EXPECT_EQ(shape->transformation(), source->transformation());
        EXPECT_EQ(database().selectedElements(), std::vector<int>{1});
    }
    // Puts the same string into the style twice, as fill text and as text on path. A row that
    // needs one kind alone switches the other off, and rows that keep both show which of them a
    // command picks.
    int addText(const QString& text, float kerning = 0) {
        const int index = addRectangle({10, 10, 200, 60});
        std::shared_ptr<plAttribute> style = styleOf(index);
        pf::TextAttributes attributes;
        attributes.fontFamily = QStringLiteral("DejaVu Sans");
        attributes.fontSize = 24;
        attributes.color = {0, 0.5f, 0, 1};
        pw::setStyleFillText(*style, pf::AttributedString(text, attributes));
        pw::setStyleHasFillText(*style, true);
        std::unique_ptr<pw::TextOnPath> onPath =
            pw::TextOnPath::textOnPathWithString(pf::AttributedString(text, attributes), 0);
        // The kerning has to be set here, since the next statement moves the object into the style
        // and leaves onPath null.
        onPath->setKerning(kerning);
        pw::setStyleTextOnPath(*style, std::move(onPath));
        setStyle(index, style);
        return index;
    }
    // Gives both reset commands something to undo: an exposure of 2 in the style and a shift of
    // (5, 5) in the contents transformation. The box is 50 x 50 whatever the image size, so
    // scaling to the image shows in the bounds.
    int addImageFilled(QSize pixels) {
        const int index = addRectangle({10, 20, 50, 50});
        std::shared_ptr<plAttribute> style = styleOf(index);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        pw::setStyleFillImage(*style, KVImage::imageWithNSImage(pf::Image(image, 72.0)));
        pw::setStyleFillMode(*style, pw::StyleCode::FillImage);
        pw::setStyleExposure(*style, 2);
        setStyle(index, style);
        // The contents transformation is set on the element and not on the style, so it does not
        // pass through styleOf and setStyle.
        database().getElement(index)->setContentsTransformation(
            pf::AffineTransform::translation(5, 5));
        return index;
    }
    // Null when the style has no text on path, as dynamic_cast passes null through. The pointer
    // owns nothing, so fetch it again after a command that may have replaced the style.
    pw::TextOnPath* textOnPath(int index) {
        return dynamic_cast<pw::TextOnPath*>(
            pw::styleTextOnPath(*element(index).attribute()).get());
    }
};

using CommandCase = CommandRow<PathTextImageCommandsTest>;

// A row reads: name, set-up, command, expected result, undo action name. To add a command, add a
// row; the set-up must also make the selection if the command works on it.
TEST_F(PathTextImageCommandsTest, EachCommandIsOneStepUndoneAndRedone) {
    const auto selectFirst = [](PathTextImageCommandsTest& f) {
        f.document->setSelectedElements({0});
    };
    const CommandCase cases[] = {
        {"stroke to outline", [&](auto& f) { f.addStrokedRectangle(), selectFirst(f); },
         [](auto& f) { f.document->myDocument().convertStrokeToFill(); },
         [](auto& f) {
             // The rebuilt shape does not take over slot 0. That slot stays as a deleted one and
             // the new shape is appended at 1, so the indices of other elements do not shift.
             EXPECT_TRUE(plDatabase::isDeletedSlot(f.element(0)));
             const plAttribute& style = *f.element(1).attribute();
             // The stroke's red has become the fill. The old blue fill is not carried over.
             EXPECT_EQ(pw::styleFillColor(style), pf::Color(1, 0, 0, 1));
             // The outline must not be stroked in its turn, or the band would grow wider than the
             // stroke it replaces. Half of the 4-point stroke lies outside each edge, hence 100 +
             // 2 + 2 = 104 below.
             EXPECT_EQ(pw::styleStroke(style).lineDash, pw::StyleCode::DashNone);
             // The 4-point band around 100 x 50.
             EXPECT_NEAR(f.element(1).bounds().size.width, 104, 0.5);
             EXPECT_EQ(f.database().selectedElements(), std::vector<int>{1});
         },
         "Convert Stroke To Outline"},
        {"stroke to outline without a stroke",
         [&](auto& f) {
             f.addRectangle({0, 0, 10, 10});
             auto style = f.styleOf(0);
             // DashNone takes the stroke away. A selected shape without a stroke is still
             // replaced, and the step is still recorded.
             pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
             f.setStyle(0, style);
             selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().convertStrokeToFill(); },
         [](auto& f) {
             const auto* shape = dynamic_cast<const plDatabaseShape*>(&f.element(1));
             ASSERT_TRUE(shape);
             EXPECT_TRUE(shape->bezierPath().isEmpty()) << "an empty outline, its fill gone";
         },
         "Convert Stroke To Outline"},
        {"make editable",
         [&](auto& f) {
             // The star takes index 0 and the rectangle index 1, so the converted star lands at 2,
             // above a neighbour it used to lie below.
             f.database().appendDbElement(
                 plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar, {0, 0, 50, 50},
                                              pw::newStyle(), std::make_shared<plElementExtra>()));
             f.addRectangle({60, 0, 10, 10});
             selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().convertToBezierPath(); },
         [](auto& f) {
             EXPECT_EQ(std::string(f.element(2).className()), "plDatabaseShape");
             // Casting to the star class must fail, which shows that the result has lost its star
             // type and not merely been copied.
             EXPECT_FALSE(dynamic_cast<const plDatabaseShapeStar*>(&f.element(2)));
             EXPECT_NEAR(f.element(2).bounds().size.width, 50, 0.5) << "same outline, on top";
         },
         "Make Editable"},
        {"smooth more", [&](auto& f) { f.addOval(), selectFirst(f); },
         [](auto& f) { f.document->myDocument().smoothMore(); },
         [](auto& f) { f.expectRebuiltOval(&KVBezierPath::bezierPathBySmoothingMore); },
         "Smooth More"},
        {"smooth less", [&](auto& f) { f.addOval(), selectFirst(f); },
         [](auto& f) { f.document->myDocument().smoothLess(); },
         [](auto& f) { f.expectRebuiltOval(&KVBezierPath::bezierPathBySmoothingLess); },
         "Smooth Less"},
        {"smooth path", [&](auto& f) { f.addOval(), selectFirst(f); },
         [](auto& f) { f.document->myDocument().smoothPath(); },
         [](auto& f) { f.expectRebuiltOval(&KVBezierPath::bezierPathBySmoothingPath); },
         "Smooth Path"},
        {"sharpen path", [&](auto& f) { f.addOval(), selectFirst(f); },
         [](auto& f) { f.document->myDocument().sharpenPath(); },
         [](auto& f) { f.expectRebuiltOval(&KVBezierPath::bezierPathBySharpeningPath); },
         "Sharpen Path"},
        {"text to outlines",
         [&](auto& f) {
             f.addText(QStringLiteral("A B"));
             auto style = f.styleOf(0);
             // Without this the command would take the text on path and leave the fill text alone,
             // as the later row on outlines shows.
             pw::setStyleTextOnPath(*style, nullptr);
             f.setStyle(0, style);
             selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().convertToOutline(); },
         [](auto& f) {
             // The source element is kept, unlike in the stroke and smoothing rows: its fill text
             // is switched off, the glyphs go into a new group at index 1, and both end up
             // selected.
             EXPECT_FALSE(pw::styleHasFillText(*f.element(0).attribute()));
             const auto* group = dynamic_cast<const plDatabaseGroup*>(&f.element(1));
             ASSERT_TRUE(group);
             // Three characters give two members, because the space has no outline.
             ASSERT_EQ(group->elementsInGroup().size(), 2u) << "A and B, no space";
             // The glyph shapes are filled with the text's own colour from its attributes, here
             // the half green set by addText.
             EXPECT_EQ(pw::styleFillColor(*group->elementsInGroup()[0]->attribute()),
                       pf::Color(0, 0.5f, 0, 1));
             EXPECT_EQ(f.database().selectedElements(), (std::vector<int>{0, 1}));
         },
         "Convert Text To Path"},
        {"flip arrows",
         [&](auto& f) {
             f.addRectangle({0, 0, 10, 10});
             auto style = f.styleOf(0);
             // Only the start is set, so the end keeps the new style's values. Flipping swaps type
             // and size together: start 3 with size 2 and end 0 with size 1 become start 0 with
             // size 1 and end 3 with size 2.
             pw::setStyleStartArrow(*style, 3);
             pw::setStyleStartArrowSize(*style, 2);
             f.setStyle(0, style);
             selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().flipArrowEnds(); },
         [](auto& f) {
             const plAttribute& style = *f.element(0).attribute();
             EXPECT_EQ(pw::styleArrows(style).start, 0);
             EXPECT_EQ(pw::styleArrows(style).end, 3);
             EXPECT_EQ(pw::styleArrows(style).endSize, 2);
             EXPECT_EQ(pw::styleArrows(style).startSize, 1);
         },
         "Flip Arrow"},
        {"add text on path to a group",
         [&](auto& f) {
             f.addRectangle({0, 0, 10, 10});
             f.addRectangle({20, 0, 10, 10});
             // The group is made from copies, so the two rectangles stay at 0 and 1 and the group
             // is element 2.
             f.database().appendDbElement(plDatabaseGroup::groupCreateFromElements(
                 {f.element(0).copy(), f.element(1).copy()}));
             f.document->setSelectedElements({2});
         },
         [](auto& f) { f.document->myDocument().addTextOnPath(); },
         [](auto& f) {
             // The text is looked up in the group's own style, not in that of a member.
             ASSERT_TRUE(f.textOnPath(2));
             EXPECT_EQ(f.textOnPath(2)->textStorage().string(), QStringLiteral("Lorem Ipsum"));
             EXPECT_EQ(f.textOnPath(2)->position(), 0);
         },
         "Add Text On Path"},
        {"add text on path to a text box",
         [&](auto& f) {
             // The box has a text of its own, which the command must not reuse: the text on path
             // is the default string, not "Boxed".
             f.database().appendDbElement(plDatabaseText::createWithText(
                 pf::AttributedString(QStringLiteral("Boxed")), {10, 10, 80, 30}, nullptr));
             selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().addTextOnPath(); },
         [](auto& f) {
             ASSERT_TRUE(f.textOnPath(0));
             const pf::AttributedString& text = f.textOnPath(0)->textStorage();
             EXPECT_EQ(text.string(), QStringLiteral("Lorem Ipsum"));
             EXPECT_EQ(text.attributesAtIndex(0).fontFamily,
                       pf::fontFamilyMatching(QStringLiteral("Gill Sans")));
             EXPECT_EQ(text.attributesAtIndex(0).fontSize, 24);
             EXPECT_EQ(f.database().selectedElements(), std::vector<int>{0});
         },
         "Add Text On Path"},
        {"text on path to outlines keeps the fill text",
         [&](auto& f) { f.addText(QStringLiteral("A B")), selectFirst(f); },
         [](auto& f) { f.document->myDocument().convertToOutline(); },
         [](auto& f) {
             // With both kinds of text present, the text on path is the one converted and removed.
             // The fill text stays switched on.
             EXPECT_FALSE(pw::styleTextOnPath(*f.element(0).attribute()));
             EXPECT_TRUE(pw::styleHasFillText(*f.element(0).attribute()));
             const auto* group = dynamic_cast<const plDatabaseGroup*>(&f.element(1));
             ASSERT_TRUE(group);
             ASSERT_EQ(group->elementsInGroup().size(), 2u);
             for (const auto& glyph : group->elementsInGroup())
                 EXPECT_EQ(pw::styleFillColor(*glyph->attribute()), pf::Color(0, 0.5f, 0, 1));
         },
         "Convert Text To Path"},
        {"remove text on path", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) { f.document->myDocument().removeTextOnPath(); },
         [](auto& f) { EXPECT_FALSE(pw::styleTextOnPath(*f.element(0).attribute())); },
         "Remove Text On Path"},
        {"kerning below 1 becomes 0", [&](auto& f) { f.addText("AB", 5), selectFirst(f); },
         [](auto& f) { EXPECT_EQ(f.document->myDocument().changeKernigTextOnPath(0.6f), 0); },
         [](auto& f) { EXPECT_EQ(f.textOnPath(0)->kerning(), 0); }, "Edit Text On Path"},
        {"position", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) { f.document->myDocument().moveTextPosition(0.5f); },
         [](auto& f) { EXPECT_EQ(f.textOnPath(0)->position(), 0.5f); }, "Edit Text On Path"},
        {"reverse", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) { f.document->myDocument().reverseTextOnPath(true); },
         [](auto& f) { EXPECT_TRUE(f.textOnPath(0)->reverse()); }, "Edit Text On Path"},
        {"baseline -1 is kept", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) { EXPECT_EQ(f.document->myDocument().changeBaselineTextOnPath(-1), -1); },
         [](auto& f) { EXPECT_EQ(f.textOnPath(0)->baselineOffset(), -1); }, "Edit Text On Path"},
        {"text from the text-on-path editor", [&](auto& f) { f.addText("AB"); },
         [](auto& f) {
             // This call names its element by index, so the set-up makes no selection.
             f.document->myDocument().setTextOnPathForElement(
                 pf::AttributedString(QStringLiteral("Typed")), 0);
         },
         [](auto& f) {
             EXPECT_EQ(f.textOnPath(0)->textStorage().string(), QStringLiteral("Typed"));
         },
         "Edit Text On Path"},
        {"alignment changes only the fill text", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) { f.document->myDocument().changeAlignment(2); },
         [](auto& f) {
             // Alignment code 2 means centred. The text on path holds the same string but must
             // keep its Natural alignment.
             EXPECT_EQ(pw::styleFillText(*f.element(0).attribute()).attributesAtIndex(0).alignment,
                       pf::TextAlignment::Center);
             EXPECT_EQ(f.textOnPath(0)->textStorage().attributesAtIndex(0).alignment,
                       pf::TextAlignment::Natural);
         },
         "Change Alignment"},
        {"colour without an editor", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) { f.document->myDocument().setCurrentTextColor(Qt::red); },
         [](auto& f) {
             // Index 1 is the last character of "AB", so the colour has to reach past the first
             // one.
             EXPECT_EQ(pw::styleFillText(*f.element(0).attribute()).attributesAtIndex(1).color,
                       pf::Color(1, 0, 0, 1));
         },
         "Change Text Color"},
        {"font", [&](auto& f) { f.addText("AB"), selectFirst(f); },
         [](auto& f) {
             // The callback receives a run's attributes by value and returns the changed ones.
             // Fields it leaves alone, such as the colour, go back as they came.
             f.document->myDocument().changeFont([](pf::TextAttributes a) {
                 a.fontFamily = QStringLiteral("DejaVu Serif");
                 a.fontSize = 30;
                 return a;
             });
         },
         [](auto& f) {
             const pf::TextAttributes& a =
                 pw::styleFillText(*f.element(0).attribute()).attributesAtIndex(1);
             EXPECT_EQ(a.fontFamily, QStringLiteral("DejaVu Serif"));
             EXPECT_EQ(a.fontSize, 30);
         },
         "Change Font"},
        {"font panel on texts mixing two fonts",
         [&](auto& f) {
             // Element 0 ends up with "AB" in Sans at 24 points followed by "CD" in Serif at 12,
             // and still carries "AB" as text on path. The mixed fill text shows whether a size is
             // kept for each run.
             f.addText("AB");
             auto style = f.styleOf(0);
             pf::TextAttributes serif = pw::styleFillText(*style).attributesAtIndex(0);
             serif.fontFamily = QStringLiteral("DejaVu Serif");
             serif.fontSize = 12;
             pf::AttributedString mixed = pw::styleFillText(*style);
             mixed.append(QStringLiteral("CD"), serif);
             pw::setStyleFillText(*style, mixed);
             f.setStyle(0, style);
             f.addText("EF"); // text on path only
             style = f.styleOf(1);
             // With its fill text off, element 1 leaves the font command nothing but the text on
             // path to change.
             pw::setStyleHasFillText(*style, false);
             f.setStyle(1, style);
             f.document->setSelectedElements({0, 1});
         },
         [](auto& f) {
             // Goes through the command router by action name, as a menu item would, and stops the
             // case if nothing handles the action.
             ASSERT_TRUE(f.document->commandRouter().sendAction(
                 pf::UserInterfaceItem("orderFrontFontPanel:"))); // "Show Fonts"
             QFontDialog& panel = pf::orderFrontFontPanel();
             EXPECT_EQ(panel.currentFont().pointSize(), 24) << "the first selected text's";
             // Starting from the panel's own font changes the family alone. The size stays at 24,
             // so the panel reports no new size and the 12-point run must not be pulled up to it.
             QFont mono = panel.currentFont();
             mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
             panel.setCurrentFont(mono);
             panel.hide();
         },
         [](auto& f) {
             // A new family: each run keeps its own size.
             const auto expectMono = [](const pf::AttributedString& text) {
                 for (int i = 0; i < text.length(); ++i)
                     EXPECT_EQ(text.attributesAtIndex(i).fontFamily,
                               QStringLiteral("DejaVu Sans Mono"));
             };
             expectMono(pw::styleFillText(*f.element(0).attribute()));
             // Index 0 lies in "AB" and index 2 in "CD", so these two checks read one size from
             // each of the original runs.
             EXPECT_EQ(pw::styleFillText(*f.element(0).attribute()).attributesAtIndex(0).fontSize,
                       24);
             EXPECT_EQ(pw::styleFillText(*f.element(0).attribute()).attributesAtIndex(2).fontSize,
                       12);
             EXPECT_EQ(pw::styleFillText(*f.element(0).attribute()).string(),
                       QStringLiteral("ABCD"));
             // Element 1 takes the new font on its path text, while element 0, which has both
             // kinds, takes it on the fill text and keeps Sans on the path.
             expectMono(f.textOnPath(1)->textStorage());
             EXPECT_EQ(f.textOnPath(0)->textStorage().attributesAtIndex(0).fontFamily,
                       QStringLiteral("DejaVu Sans")) << "fill text first";
         },
         "Change Font"},
        {"scale to image size",
         [&](auto& f) {
             f.addImageFilled({200, 100}), selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().scaleToImageSize(); },
         [](auto& f) {
             // The origin (10, 20) stays where it was and the 50 x 50 box becomes 200 x 100, one
             // point for each image pixel. The shift inside the box is dropped in the same step.
             EXPECT_EQ(f.element(0).bounds(), pf::Rect(10, 20, 200, 100));
             EXPECT_TRUE(f.element(0).contentsTransformation().isIdentity());
         },
         "Scale To Image Size"},
        {"reset image controls",
         [&](auto& f) {
             f.addImageFilled({20, 10}), selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().resetImageControls(); },
         [](auto& f) { EXPECT_EQ(pw::styleImageControls(*f.element(0).attribute()).exposure, 0); },
         "Reset Image Controls"},
        {"reset contents transformation",
         [&](auto& f) {
             f.addImageFilled({20, 10}), selectFirst(f);
         },
         [](auto& f) { f.document->myDocument().resetContentsTransformation(); },
         [](auto& f) { EXPECT_TRUE(f.element(0).contentsTransformation().isIdentity()); },
         "Reset Contents Transformation"},
    };
    runCommandCases<PathTextImageCommandsTest>(*this, cases);
}

// Nothing that qualifies (a group, a text box and a shape without stroke): no step, nothing
// changed; the rebuild commands leave the selection empty.
TEST_F(PathTextImageCommandsTest, NoQualifyingElementRecordsNoStep) {
    const struct {
        const char* name;
        std::function<void(MyDocument&)> command;
        // True for commands that replace shapes by new ones and then select the new ones. With
        // nothing to replace, their selection ends up empty, while the others leave it as it was.
        bool rebuilds;
    } commands[] = {
        {"scale to image size", [](MyDocument& d) { d.scaleToImageSize(); }, false},
        {"text to outlines", [](MyDocument& d) { d.convertToOutline(); }, false},
        {"remove text on path", [](MyDocument& d) { d.removeTextOnPath(); }, false},
        {"kerning", [](MyDocument& d) { d.changeKernigTextOnPath(3); }, false},
        {"alignment", [](MyDocument& d) { d.changeAlignment(1); }, false},
        {"font", [](MyDocument& d) { d.changeFont([](pf::TextAttributes a) { return a; }); },
         false},
        {"stroke to outline", [](MyDocument& d) { d.convertStrokeToFill(); }, true},
        {"make editable", [](MyDocument& d) { d.convertToBezierPath(); }, true},
        {"smooth more", [](MyDocument& d) { d.smoothMore(); }, true},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // A fresh document for each command keeps the indices fixed: rectangle 0, group 1, text
        // box 2.
        newDocument();
        addRectangle({0, 0, 10, 10});
        database().appendDbElement(plDatabaseGroup::groupCreateFromElements({element(0).copy()}));
        database().appendDbElement(plDatabaseText::createWithText(
            pf::AttributedString(QStringLiteral("Boxed")), {20, 0, 80, 30}, nullptr));
        auto style = styleOf(0);
        pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
        setStyle(0, style);
        // The rectangle is left out on purpose of the selection. A selected shape would be
        // replaced even without a stroke, as the row for an empty outline shows, and a step would
        // be recorded.
        document->setSelectedElements({1, 2});
        // Comes after the set-up and before the archive is taken, so that both checks below speak
        // of the command alone.
        startClean();
        const QByteArray before = document->archivedContents();
        c.command(document->myDocument());
        settle();
        EXPECT_FALSE(document->undoManager().canUndo());
        EXPECT_EQ(document->archivedContents(), before);
        // Compares two truths: empty for the rebuilding commands, not empty for the rest.
        EXPECT_EQ(database().selectedElements().empty(), c.rebuilds);
    }
}

// Opened, then closed; a star is made a plain shape first.
TEST_F(PathTextImageCommandsTest, EditPathTwiceOpensThenClosesTheEditor) {
    database().appendDbElement(plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar,
                                                            {0, 0, 50, 50}, pw::newStyle(),
                                                            std::make_shared<plElementExtra>()));
    addRectangle({60, 0, 10, 10});
    document->setSelectedElements({0, 1});
    startClean();
    document->myDocument().editCurrentElementPath();
    // The plain shape made from the star is appended at 2 and becomes the whole selection; the
    // rectangle, selected before, drops out. The editor opens on the new index, not on 0.
    EXPECT_EQ(database().selectedElements(), std::vector<int>{2});
    EXPECT_EQ(database().bezierPathElement(), 2);
    document->myDocument().editCurrentElementPath();
    // NotFound stands for no path being open. The second call acts on the path opened by the
    // first, so the order matters.
    EXPECT_EQ(database().bezierPathElement(), pw::NotFound);
}

// With a path open in the node editor, Delete takes the active node and an arrow key moves it;
// without an active node both beep and change nothing.
TEST_F(PathTextImageCommandsTest, DeleteAndArrowKeysActOnTheActiveNode) {
    // A rectangle can be edited as it is. It keeps slot 0, which the check for a deleted slot
    // relies on further down.
    addRectangle({0, 0, 40, 40});
    document->setSelectedElements({0});
    document->myDocument().editCurrentElementPath();
    // Called once the editor is open, so that opening it is not taken for an effect of the keys.
    startClean();
    const QByteArray before = document->archivedContents();
    document->myDocument().delete_();
    document->view().moveRight();
    settle();
    // One beep for Delete and one for the arrow key.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(document->archivedContents(), before);

    plBezierPathEditor& editor = database().bezierPathEditor();
    editor.setActivePoint(1, false);
    // Kept as a value, so it still holds the old position after the move.
    const pf::Point from = editor.pointAtIndex(1);
    document->view().moveRight();
    settle();
    EXPECT_EQ(document->undoManager().undoActionName(), "Edit Path");
    // The editor is fetched from the database again instead of going through the reference taken
    // before the move.
    EXPECT_GT(database().bezierPathEditor().pointAtIndex(1).x, from.x);
    EXPECT_FALSE(plDatabase::isDeletedSlot(element(0))) << "the node moved, not the element";
    // Node 1 is still the active one after the move, so Delete takes the node. The undo name tells
    // this apart from deleting the element.
    document->myDocument().delete_();
    settle();
    EXPECT_EQ(document->undoManager().undoActionName(), "Delete Path Point");
}

} // namespace
