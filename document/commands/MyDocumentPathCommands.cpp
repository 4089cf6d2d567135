// The document's path commands: shapes rebuilt from their paths, text turned into outlines, the
// node editor opened and closed, arrow heads swapped; and the node editor's delete and nudge.
#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "geometry/KVBezierPath.h"
#include "geometry/PathClipping.h"

#include "model/database/BezierPathEditCommit.h"
#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"

#include "text/TextOnPath.h"
#include "text/plTextExtractBezierPath.h"

#include <typeinfo>

namespace {

// A text box with no stroke and no fill, or the paper's white, left without its text would be
// an empty frame that shows nothing on the page yet is still picked and exported.
bool showsNothingOnPaper(const plAttribute& style) {
    const bool paperFill = style.fillMode() == plAttribute::FillNone ||
                           (style.fillMode() == plAttribute::FillColor &&
                            style.fillColor() == pf::Color::white());
    return paperFill && style.lineDashStyle() == plAttribute::DashNone && !style.hasShadow();
}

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
    std::optional<pw::ContourArray> cut;
};

// Glyph outlines are cut at the shape's edge along chords this far from the curves at most.
constexpr double GlyphClipFlatness = 0.02;

std::vector<GlyphRecord> textOnPathGlyphs(const plAttribute& style, const plDatabaseShape& shape) {
    auto* textOnPath = dynamic_cast<pw::TextOnPath*>(style.textOnPath().get());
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
    plTextExtractBezierPath system;
    system.layoutManager().setTextStorage(style.fillText());
    pf::AffineTransform toElement;
    if (auto* shape = dynamic_cast<const plDatabaseShape*>(&element)) {
        const std::optional<pf::AffineTransform> placement = shape->placeFillText(system);
        if (!placement)
            return {};
        toElement = *placement;
    } else {
        element.setTextSystem(system);
    }
    system.drawText();
    // The drawing clips the text to the shape it fills: a glyph reaching past the edge keeps
    // only the part inside, and one wholly outside is left out.
    std::optional<pf::PlatformPath> shapePath = system.textContainer().bezierPath();
    if (shapePath)
        shapePath = shapePath->transformed(toElement);
    const pw::ContourArray region =
        shapePath ? pw::filledContours(*shapePath, GlyphClipFlatness) : pw::ContourArray();
    std::vector<GlyphRecord> records;
    for (const plLayoutManager::GlyphPath& glyph : system.paths()) {
        GlyphRecord record{glyph.path.transformed(toElement), glyph.color, std::nullopt};
        if (shapePath)
            record.cut = pw::clippedToRegion(record.path, region, GlyphClipFlatness);
        if (record.cut && record.cut->empty())
            continue;
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

void MyDocument::registerPathCommands() {
    const auto on = [this](void (MyDocument::*command)()) {
        return [this, command](const pf::UserInterfaceItem&) { (this->*command)(); };
    };
    setActionHandler("convertStrokeToFill:", on(&MyDocument::convertStrokeToFill));
    setActionHandler("convertToBezierPath:", on(&MyDocument::convertToBezierPath));
    setActionHandler("smoothLess:", on(&MyDocument::smoothLess));
    setActionHandler("smoothMore:", on(&MyDocument::smoothMore));
    setActionHandler("sharpenPath:", on(&MyDocument::sharpenPath));
    setActionHandler("smoothPath:", on(&MyDocument::smoothPath));
    setActionHandler("convertToOutline:", on(&MyDocument::convertToOutline));
    setActionHandler("editCurrentElementPath:", on(&MyDocument::editCurrentElementPath));
    setActionHandler("flipArrowEnds:", on(&MyDocument::flipArrowEnds));
}

// --- Rebuilding shapes from their paths ---

void MyDocument::rebuildSelectedShapes(const QString& actionName, const OutlineMaker& path,
                                       bool strokeToFill) {
    std::vector<int> selection;
    for (int index : std::vector<int>(_database->selectedElements())) {
        auto* shape = dynamic_cast<const plDatabaseShape*>(_database->getElement(index).get());
        if (!shape)
            continue;
        std::shared_ptr<plAttribute> style = shape->attribute()->copy();
        if (strokeToFill) {
            style->setFillColor(style->strokeColor());
            style->setFillMode(plAttribute::FillColor);
            style->setLineDashStyle(plAttribute::DashNone);
        }
        _databaseManager->setUndoActionName(actionName);
        const std::optional<KVBezierPath> outline = path(*shape);
        std::shared_ptr<plDatabaseElement> rebuilt =
            plDatabaseShape::shapeCreateWithKVBezierPath(outline.value_or(KVBezierPath()), style);
        rebuilt->concatenateTransformation(shape->transformation());
        const int added = _database->nextIndex();
        if (strokeToFill) {
            _databaseManager->appendElement(rebuilt);
            _databaseManager->deleteElement(index);
        } else {
            _databaseManager->deleteElement(index);
            _databaseManager->appendElement(rebuilt);
        }
        selection.push_back(added);
    }
    setSelectedElements(selection);
}

// A shape that draws no stroke (dash style 0 or width 0) still becomes its outline: an empty
// one, so the command never leaves a stroke-less shape behind as if it had converted it.
void MyDocument::convertStrokeToFill() {
    rebuildSelectedShapes(
        pf::localizedString("Convert Stroke To Outline"),
        [](const plDatabaseShape& shape) -> std::optional<KVBezierPath> {
            const plAttribute& style = *shape.attribute();
            if (style.lineDashStyle() == plAttribute::DashNone)
                return KVBezierPath();
            return KVBezierPath::bezierPathFromStrokePath(&shape.bezierPath(), style.strokeWidth(),
                                                          style.lineCapStyle(),
                                                          style.lineJoinStyle());
        },
        true);
}

void MyDocument::convertToBezierPath() {
    rebuildSelectedShapes(
        pf::localizedString("Make Editable"),
        [](const plDatabaseShape& shape) { return std::optional(shape.bezierPath()); }, false);
}

void MyDocument::smoothLess() {
    rebuildSelectedShapes(
        pf::localizedString("Smooth Less"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySmoothingLess());
        },
        false);
}

void MyDocument::smoothMore() {
    rebuildSelectedShapes(
        pf::localizedString("Smooth More"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySmoothingMore());
        },
        false);
}

void MyDocument::sharpenPath() {
    rebuildSelectedShapes(
        pf::localizedString("Sharpen Path"),
        [](const plDatabaseShape& shape) {
            return std::optional(shape.bezierPath().bezierPathBySharpeningPath());
        },
        false);
}

void MyDocument::smoothPath() {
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
void MyDocument::convertToOutline() {
    std::vector<int> selection;
    for (int index : std::vector<int>(_database->selectedElements())) {
        const std::shared_ptr<plDatabaseElement> element = _database->getElement(index);
        const plAttribute& style = *element->attribute();
        auto* shape = dynamic_cast<const plDatabaseShape*>(element.get());
        std::vector<GlyphRecord> glyphs;
        std::shared_ptr<plAttribute> textless = style.copy();
        if (style.textOnPath() && shape) {
            glyphs = textOnPathGlyphs(style, *shape);
            textless->setTextOnPath(nullptr);
        } else if (style.hasFillText()) {
            glyphs = fillTextGlyphs(style, *element);
            textless->setHasFillText(false);
        } else {
            continue;
        }
        plDatabaseGroup::Members members;
        for (const GlyphRecord& glyph : glyphs) {
            std::shared_ptr<plAttribute> glyphStyle = defaultAttribute();
            glyphStyle->setFillMode(plAttribute::FillColor);
            glyphStyle->setLineDashStyle(plAttribute::DashNone);
            glyphStyle->setFillColor(glyph.color.value_or(pf::Color::black()));
            std::shared_ptr<plDatabaseElement> outline =
                glyph.cut ? plDatabaseShape::shapeCreateWithContour(*glyph.cut, glyphStyle)
                          : plDatabaseShape::shapeCreateWithBezierPath(glyph.path, glyphStyle);
            if (!outline)
                continue;
            outline->concatenateTransformation(element->transformation());
            members.push_back(std::move(outline));
        }
        std::shared_ptr<plDatabaseElement> group =
            plDatabaseGroup::groupCreateFromElements(members);
        if (!group)
            continue;
        const plDatabaseElement& source = *element;
        const bool leftEmpty = !style.textOnPath() && typeid(source) == typeid(plDatabaseShape) &&
                               showsNothingOnPaper(*textless);
        if (!leftEmpty)
            selection.push_back(index);
        selection.push_back(_database->nextIndex());
        _databaseManager->setUndoActionName(pf::localizedString("Convert Text To Path"));
        _databaseManager->appendElement(group);
        if (leftEmpty)
            _databaseManager->deleteElement(index);
        else
            _databaseManager->changeAttribute(index, textless);
    }
    if (!selection.empty())
        setSelectedElements(selection);
}

// --- The node editor ---

void MyDocument::editCurrentElementPath() {
    const std::vector<int> selected = _database->selectedElements();
    if (selected.empty())
        return;
    const int first = selected.front();
    if (selected.size() > 1)
        setSelectedElements({first});
    selectTool(0);
    if (_database->bezierPathElement() == first) {
        _database->setEditableBezierPathElement(pw::NotFound);
    } else {
        if (isParametricShape(*_database->getElement(first)))
            convertToBezierPath();
        _database->setEditableBezierPathElement(_database->selectedElements().front());
    }
    if (_view)
        _view->setNeedsDisplay(true);
}

bool MyDocument::nudgeActivePathPoint(pf::Point offset) {
    if (_database->bezierPathElement() == pw::NotFound)
        return false;
    pw::nudgeActivePathPoint(*_databaseManager, offset.x, offset.y);
    return true;
}

// --- Arrow heads ---

void MyDocument::flipArrowEnds() {
    changeSelectedStyles(pf::localizedString("Flip Arrow"), [](plAttribute& style) {
        const int8_t startKind = style.startArrow();
        const float startSize = style.startArrowSize();
        style.setStartArrow(style.endArrow());
        style.setStartArrowSize(style.endArrowSize());
        style.setEndArrow(startKind);
        style.setEndArrowSize(startSize);
        return true;
    });
}

void MyDocument::changeSelectedStyles(const QString& actionName,
                                      const std::function<bool(plAttribute&)>& change) {
    for (int index : std::vector<int>(_database->selectedElements())) {
        std::shared_ptr<plAttribute> style = _database->getElement(index)->attribute()->copy();
        if (!change(*style))
            continue;
        _databaseManager->setUndoActionName(actionName);
        _databaseManager->changeAttribute(index, style);
    }
}
