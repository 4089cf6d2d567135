/*
 * Carries out the path commands on the selected elements: it replaces shapes by ones built from a
 * derived path, turns text into groups of glyph outlines, switches the node editor and swaps arrow
 * heads. The shape commands share one routine, which is given a function making the new outline.
 * Elements are read from the database, while edits to them go through the document's dispatcher
 * under an undo name. New elements are appended, so their index is asked for beforehand and then
 * used to select them.
 */
#include "document/commands/PathCommands.h"

#include "document/MyDocument.h"
#include "document/commands/SelectedElements.h"

#include "canvas/plView.h"

#include "geometry/KVBezierPath.h"
#include "geometry/PathClipping.h"

#include "model/database/BezierPathEditCommit.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/style/StyleAccess.h"

#include "platform/services/Localization.h"

#include "text/TextOnPath.h"
#include "text/plTextExtractBezierPath.h"

#include <typeinfo>

namespace {

// A text box with no stroke and no fill, or the paper's white, left without its text would be
// an empty frame that shows nothing on the page yet is still picked and exported.
bool showsNothingOnPaper(const plAttribute& style) {
    // A white fill without stroke or shadow counts as showing nothing; the same box with a visible
    // shadow doesn't, and is kept by convertToOutline.
    const bool paperFill = pw::styleFillMode(style) == pw::StyleCode::FillNone ||
                           (pw::styleFillMode(style) == pw::StyleCode::FillColor &&
                            pw::styleFillColor(style) == pf::Color::white());
    return paperFill && pw::styleStroke(style).lineDash == pw::StyleCode::DashNone &&
           !pw::styleShadow(style).visible;
}

// Tells editCurrentElementPath which shapes are defined by parameters rather than by nodes and
// must be converted before their nodes can be edited.
bool isParametricShape(const plDatabaseElement& element) {
    return dynamic_cast<const plDatabaseShapeRoundRect*>(&element) ||
           dynamic_cast<const plDatabaseShapePolygon*>(&element) ||
           dynamic_cast<const plDatabaseShapeStar*>(&element);
}

// One glyph outline in the element's own coordinates and its colour, when it has one; `cut`
// holds what shows of a glyph that the drawing clips at its shape's edge.
struct GlyphRecord {
    pf::PlatformPath path;
    std::optional<pf::Color> color;
    // No value means the glyph wasn't clipped and `path` is used; a value replaces `path` when the
    // outline is created.
    std::optional<pw::ContourArray> cut;
};

// Glyph outlines are cut at the shape's edge along chords this far from the curves at most.
constexpr double GlyphClipFlatness = 0.02;

// Gives no records when the style's text on path is missing or of another type. `cut` stays unset,
// since text running along a path isn't clipped to the shape.
std::vector<GlyphRecord> textOnPathGlyphs(const plAttribute& style, const plDatabaseShape& shape) {
    auto* textOnPath = dynamic_cast<pw::TextOnPath*>(pw::styleTextOnPath(style).get());
    if (!textOnPath)
        return {};
    std::vector<GlyphRecord> records;
    for (pw::TextOnPath::GlyphOutline& glyph : textOnPath->extractGlyphOutlines(shape.bezierPath()))
        records.push_back({std::move(glyph.path), glyph.color, std::nullopt});
    return records;
}

// A shape lays its fill text out where the drawing does (in its contents coordinates) and the
// glyphs are carried from there into its own coordinates.
std::vector<GlyphRecord> fillTextGlyphs(const plAttribute& style,
                                        const plDatabaseElement& element) {
    // A layout system of its own, filled just for this extraction and dropped at the end, so the
    // element's drawing isn't touched.
    plTextExtractBezierPath system;
    system.layoutManager().setTextStorage(pw::styleFillText(style));
    pf::AffineTransform toElement;
    if (auto* shape = dynamic_cast<const plDatabaseShape*>(&element)) {
        // Without a placement there is nothing to lay out; the empty result makes convertToOutline
        // leave the element alone.
        const std::optional<pf::AffineTransform> placement = shape->placeFillText(system);
        if (!placement)
            return {};
        toElement = *placement;
    } else {
        // Elements that aren't shapes set up the layout themselves, and `toElement` keeps its
        // default value.
        element.setTextSystem(system);
    }
    // Must follow the setting of text and container and come before paths() is read, as drawing is
    // what produces the glyph paths.
    system.drawText();
    // The drawing clips the text to the shape it fills: a glyph reaching past the edge keeps
    // only the part inside, and one wholly outside is left out.
    std::optional<pf::PlatformPath> shapePath = system.textContainer().bezierPath();
    // Clipping compares the edge with the glyphs, so the edge has to be carried into the element's
    // coordinates by the same transform as they are.
    if (shapePath)
        shapePath = shapePath->transformed(toElement);
    const pw::ContourArray region =
        shapePath ? pw::filledContours(*shapePath, GlyphClipFlatness) : pw::ContourArray();
    std::vector<GlyphRecord> records;
    for (const plLayoutManager::GlyphPath& glyph : system.paths()) {
        GlyphRecord record{glyph.path.transformed(toElement), glyph.color, std::nullopt};
        // Set just when the container has a shape to clip to. Otherwise `cut` stays without a
        // value, which the next test must not mistake for a glyph that was clipped away entirely.
        if (shapePath)
            record.cut = pw::clippedToRegion(record.path, region, GlyphClipFlatness);
        if (record.cut && record.cut->empty())
            continue;
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

namespace pw {

plDatabase& PathCommands::database() const {
    return _document.database();
}
// Changes to elements go through this dispatcher; database() serves for reading and for the node
// editor's state.
plDatabaseManager& PathCommands::editLayer() const {
    return _document.serverDispatcher();
}

// --- Rebuilding shapes from their paths ---

void PathCommands::rebuildSelectedShapes(const QString& actionName, const OutlineMaker& path,
                                         bool strokeToFill) {
    // Collects the indexes of the rebuilt shapes, as the old ones are deleted; selected elements
    // that aren't shapes are skipped and drop out of the selection.
    std::vector<int> selection;
    for (int index : std::vector<int>(database().selectedElements())) {
        auto* shape = dynamic_cast<const plDatabaseShape*>(database().getElement(index).get());
        if (!shape)
            continue;
        std::shared_ptr<plAttribute> style = pw::copyOfStyle(*shape->attribute());
        if (strokeToFill) {
            // The stroke's colour becomes the fill and the stroke is switched off: a blue shape
            // with a red stroke turns into a red outline shape. This happens on the style's copy,
            // so `path` below still sees the original stroke.
            pw::setStyleFillColor(*style, pw::styleStrokeColor(*style));
            pw::setStyleFillMode(*style, pw::StyleCode::FillColor);
            pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
        }
        editLayer().setUndoActionName(actionName);
        // `shape` is borrowed from the database, so its outline and transformation are read before
        // deleteElement runs.
        const std::optional<KVBezierPath> outline = path(*shape);
        // A maker that returns nothing gives an empty path, and the shape is still replaced.
        std::shared_ptr<plDatabaseElement> rebuilt =
            plDatabaseShape::shapeCreateWithKVBezierPath(outline.value_or(KVBezierPath()), style);
        // The outline was made from the path before its transformation; adding that here puts the
        // new shape where the old one stood, with the same rotation or scale.
        rebuilt->concatenateTransformation(shape->transformation());
        // Asked for before either edit, so both orders below count on deleteElement leaving the
        // next index unchanged.
        const int added = database().nextIndex();
        if (strokeToFill) {
            editLayer().appendElement(rebuilt);
            editLayer().deleteElement(index);
        } else {
            editLayer().deleteElement(index);
            editLayer().appendElement(rebuilt);
        }
        selection.push_back(added);
    }
    _document.setSelectedElements(selection);
}

// A shape that draws no stroke (dash style 0 or width 0) still becomes its outline: an empty
// one, so the command never leaves a stroke-less shape behind as if it had converted it.
void PathCommands::convertStrokeToFill() {
    rebuildSelectedShapes(
        pf::localizedString("Convert Stroke To Outline"),
        [](const plDatabaseShape& shape) -> std::optional<KVBezierPath> {
            const plAttribute& style = *shape.attribute();
            if (pw::styleStroke(style).lineDash == pw::StyleCode::DashNone)
                return KVBezierPath();
            const pw::StrokeStyle& stroke = pw::styleStroke(style);
            // Path, width, cap and join are all that goes in, so a dashed stroke becomes the
            // outline of a continuous one.
            return KVBezierPath::bezierPathFromStrokePath(&shape.bezierPath(), stroke.width,
                                                          stroke.lineCap, stroke.lineJoin);
        },
        true);
}

// The path itself is unchanged; what changes is the element, which becomes a plain shape built
// from that path. A rounded rectangle or star thereby gives up its parameters for nodes.
void PathCommands::convertToBezierPath() {
    rebuildSelectedShapes(
        pf::localizedString("Make Editable"),
        [](const plDatabaseShape& shape) { return std::optional(shape.bezierPath()); }, false);
}

// Starts from the shape's present path, so repeating the command works on the result of the last
// run. Fill and stroke are kept, as in the three commands below.
void PathCommands::smoothLess() {
    rebuildSelectedShapes(
        pf::localizedString("Smooth Less"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySmoothingLess());
        },
        false);
}

void PathCommands::smoothMore() {
    rebuildSelectedShapes(
        pf::localizedString("Smooth More"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySmoothingMore());
        },
        false);
}

void PathCommands::sharpenPath() {
    rebuildSelectedShapes(
        pf::localizedString("Sharpen Path"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySharpeningPath());
        },
        false);
}

void PathCommands::smoothPath() {
    rebuildSelectedShapes(
        pf::localizedString("Smooth Path"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySmoothingPath());
        },
        false);
}

// --- Text to outlines ---

// The group's index is the slot it will take, known before it is appended; text that yields
// no glyph adds no group and leaves its element as it was.
void PathCommands::convertToOutline() {
    std::vector<int> selection;
    for (int index : std::vector<int>(database().selectedElements())) {
        // Holding the element by shared pointer keeps `style` and `shape` valid to the end of the
        // round, even after the edits below.
        const std::shared_ptr<plDatabaseElement> element = database().getElement(index);
        const plAttribute& style = *element->attribute();
        auto* shape = dynamic_cast<const plDatabaseShape*>(element.get());
        std::vector<GlyphRecord> glyphs;
        std::shared_ptr<plAttribute> textless = pw::copyOfStyle(style);
        // One kind of text is converted per run, text on a path first. A shape holding both keeps
        // its fill text, and a second run converts that.
        if (pw::styleTextOnPath(style) && shape) {
            glyphs = textOnPathGlyphs(style, *shape);
            pw::setStyleTextOnPath(*textless, nullptr);
        } else if (pw::styleHasFillText(style)) {
            glyphs = fillTextGlyphs(style, *element);
            pw::setStyleHasFillText(*textless, false);
        } else {
            continue;
        }
        plDatabaseGroup::Members members;
        for (const GlyphRecord& glyph : glyphs) {
            // Each glyph gets a fresh style, so letters of different colours don't overwrite one
            // another; a glyph without a colour becomes black.
            std::shared_ptr<plAttribute> glyphStyle = _document.defaultAttribute();
            pw::setStyleFillMode(*glyphStyle, pw::StyleCode::FillColor);
            pw::setStyleDashStyle(*glyphStyle, pw::StyleCode::DashNone);
            pw::setStyleFillColor(*glyphStyle, glyph.color.value_or(pf::Color::black()));
            std::shared_ptr<plDatabaseElement> outline =
                glyph.cut ? plDatabaseShape::shapeCreateWithContour(*glyph.cut, glyphStyle)
                          : plDatabaseShape::shapeCreateWithBezierPath(glyph.path, glyphStyle);
            if (!outline)
                continue;
            // Glyphs are in the element's own coordinates; its transformation lays each of them
            // exactly over the text it replaces.
            outline->concatenateTransformation(element->transformation());
            members.push_back(std::move(outline));
        }
        std::shared_ptr<plDatabaseElement> group =
            plDatabaseGroup::groupCreateFromElements(members);
        if (!group)
            continue;
        const plDatabaseElement& source = *element;
        // The comparison is of the exact type, so a star or rounded rectangle is never deleted. A
        // plain text box with white fill and no stroke is, and just the new group is selected;
        // with a red fill the box stays and both are selected.
        const bool leftEmpty = !pw::styleTextOnPath(style) &&
                               typeid(source) == typeid(plDatabaseShape) &&
                               showsNothingOnPaper(*textless);
        if (!leftEmpty)
            selection.push_back(index);
        selection.push_back(database().nextIndex());
        editLayer().setUndoActionName(pf::localizedString("Convert Text To Path"));
        editLayer().appendElement(group);
        // The text must leave the source in either case, or it would show twice: the element goes
        // altogether, or it gets the style without the text.
        if (leftEmpty)
            editLayer().deleteElement(index);
        else
            editLayer().changeAttribute(index, textless);
    }
    // If nothing was converted, the selection stays as it was.
    if (!selection.empty())
        _document.setSelectedElements(selection);
}

// --- The node editor ---

void PathCommands::editCurrentElementPath() {
    const std::vector<int> selected = database().selectedElements();
    if (selected.empty())
        return;
    const int first = selected.front();
    // Nodes are edited on one element at a time, so a larger selection is reduced to its first.
    if (selected.size() > 1)
        _document.setSelectedElements({first});
    _document.selectTool(0);
    // The element is already open, so the command closes the editor; NotFound stands for no
    // element.
    if (database().bezierPathElement() == first) {
        database().setEditableBezierPathElement(NotFound);
    } else {
        // Conversion deletes the shape and selects its replacement under a new index, so the line
        // that opens the editor reads the selection again instead of using `first`.
        if (isParametricShape(*database().getElement(first)))
            convertToBezierPath();
        database().setEditableBezierPathElement(database().selectedElements().front());
    }
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

bool PathCommands::nudgeActivePathPoint(pf::Point offset) {
    // NotFound means the node editor is closed. The result tells just whether it is open, not
    // whether a point moved.
    if (database().bezierPathElement() == NotFound)
        return false;
    // The namespace is needed: inside this method the bare name would find the method itself and
    // not the free function.
    pw::nudgeActivePathPoint(editLayer(), offset.x, offset.y);
    return true;
}

// --- Arrow heads ---

void PathCommands::flipArrowEnds() {
    changeSelectedStyles(database(), editLayer(), pf::localizedString("Flip Arrow"),
                         [](plAttribute& style) {
                             // A copy taken before the first setter; reading the style again
                             // halfway would give both ends the same head. A start of size 10 and
                             // an end of size 5 become 5 and 10, with heads and sizes moving
                             // together.
                             const pw::ArrowStyle arrows = pw::styleArrows(style);
                             pw::setStyleStartArrow(style, arrows.end);
                             pw::setStyleStartArrowSize(style, arrows.endSize);
                             pw::setStyleEndArrow(style, arrows.start);
                             pw::setStyleEndArrowSize(style, arrows.startSize);
                             // Reports a change for each selected style, even where both ends are
                             // alike and the swap shows no difference.
                             return true;
                         });
}

} // namespace pw
