// The text on a path laid out glyph by glyph: the walk, drawing, caret hit test, outlines, the
// caret and the start and overflow markers.
#include "text/TextOnPath.h"

#include "text/AttributedStringEditing.h"
#include "text/ContainerTextLayout.h"
#include "text/GlyphOutlineCache.h"
#include "text/ShapedLine.h"

#include "model/color/KVColor.h"

#include "platform/graphics/GraphicsContext.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <cmath>
#include <numbers>

namespace pw {

namespace {

// The platform's selected control colour (selection background) and its alternate selected
// control colour (the markers).
const pf::Color SelectionColor(0.70f, 0.84f, 1.0f, 1.0f);
const pf::Color MarkerColor(0.02f, 0.39f, 0.86f, 1.0f);

bool isFinite(const pf::AffineTransform& t) {
    return std::isfinite(t.m11) && std::isfinite(t.m12) && std::isfinite(t.m21) &&
           std::isfinite(t.m22) && std::isfinite(t.tX) && std::isfinite(t.tY);
}

// Maps a glyph's frame onto the path: q goes to `at` + R(angle) q.
pf::AffineTransform placement(const EUPoint2d& at, double angle) {
    pf::AffineTransform t = pf::AffineTransform::translation(at.x(), at.y());
    t.rotateByRadians(float(angle));
    return t;
}

// Counter-clockwise angle from the x axis to `direction`, in [0, 2 pi).
double angleOf(const EUVector2d& direction) {
    return EUVector2d::angle(EUVector2d(1.0, 0.0), direction, kEUAngleCounterClockwise);
}

pf::PointD apply(const pf::AffineTransform& t, double x, double y) {
    return t.transformPoint(pf::PointD(x, y));
}

// The box every glyph of the font fits in (the font's "head" table), in a glyph's frame (y
// down); the ascent and descent across the advance of an "M" for a font without the table.
QRectF fontBoundingRect(const QRawFont& font) {
    const QByteArray head = font.fontTable("head");
    const int unitsPerEm = int(font.unitsPerEm());
    if (head.size() < 54 || unitsPerEm <= 0)
        return QRectF(0.0, -font.ascent(), font.averageCharWidth() * 2.0,
                      font.ascent() + font.descent());
    auto fword = [&](int at) {
        return qint16(quint16(quint8(head[at])) << 8 | quint8(head[at + 1]));
    };
    const double scale = font.pixelSize() / unitsPerEm;
    const double xMin = fword(36) * scale, yMin = fword(38) * scale;
    const double xMax = fword(40) * scale, yMax = fword(42) * scale;
    return QRectF(xMin, -yMax, xMax - xMin, yMax - yMin);
}

// The font a caret takes where no glyph gives one: the application's, unhinted.
QRawFont fallbackCaretFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return QRawFont::fromFont(font);
}

} // namespace

void TextOnPath::rebuildDisplayCopy() {
    _cachedStorage = displayCopyOf(_textStorage);
}

pf::AttributedString TextOnPath::displayCopyOf(const pf::AttributedString& text) const {
    const std::shared_ptr<KVColorProfile> profile = _cachedColorProfile.lock();
    pf::AttributedString copy;
    int at = 0;
    for (const pf::AttributedString::Run& run : text.runs()) {
        pf::TextAttributes attributes = run.attributes;
        if (profile)
            attributes.color = KVColor::colorFromColor(attributes.color, profile).softproofColor();
        // The text's kerning widens every character on top of the kern a character has of
        // its own (the editor's loosen and tighten).
        attributes.kern += double(_kerning);
        // The walk aligns the text itself; the layout only measures the line.
        attributes.alignment = pf::TextAlignment::Left;
        copy.append(text.string().mid(at, run.length), attributes);
        at += run.length;
    }
    return copy;
}

const pf::AttributedString& TextOnPath::laidOutText() {
    if (!_cachedStorage)
        rebuildDisplayCopy();
    if (!showsMarkedText())
        return *_cachedStorage;
    const pf::AttributedString marked(_markedText, typingAttributes(_textStorage, _selectionRange));
    _markedStorage = displayCopyOf(replacingCharacters(_textStorage, _selectionRange, marked));
    return *_markedStorage;
}

TextRange TextOnPath::shownSelection() const {
    if (showsMarkedText())
        return {_selectionRange.location, int(_markedText.size())};
    return _editMode ? _selectionRange : TextRange{};
}

int TextOnPath::shownCaret() const {
    if (showsMarkedText())
        return _selectionRange.location + _markedCursor;
    return _editMode && _selectionRange.length == 0 ? _selectionRange.location : -1;
}

int TextOnPath::alignmentOfText() const {
    if (_textStorage.isEmpty())
        return 0;
    switch (_textStorage.attributesAtIndex(0).alignment) {
    case pf::TextAlignment::Right:
        return 1;
    case pf::TextAlignment::Center:
        return 2;
    default:
        return 0;
    }
}

// Aligns the used width about the origin offset, then pulls the text back so that it ends at
// the path's end, and never lets it start before the path's start.
double TextOnPath::startOffset(double originOffset, int alignment, double usedWidth) const {
    if (_reverse && alignment < 2)
        alignment = 1 - alignment;
    double start = originOffset;
    if (alignment == 1)
        start -= usedWidth;
    else if (alignment == 2)
        start += usedWidth / -2.0;
    if (usedWidth > _cachedLength - start)
        start = _cachedLength - usedWidth;
    if (start < 0.0)
        start = 0.0;
    return start;
}

void TextOnPath::evalutateTextOnPath(const KVBezierPath& path, const GlyphOperation& operation) {
    if (!_lastPath || !(*_lastPath == path)) {
        _lastPath = path;
        cacheBezierPath(path);
    }
    Walk walk;
    walk.pathLength = path.length();
    walk.originOffset = double(_reverse ? 1.0f - _parametricPosition : _parametricPosition) *
                        walk.pathLength;
    if (!std::isfinite(walk.originOffset)) // a position far beyond the path's turns
        walk.originOffset = 0.0;
    _drawExtraText = false;
    _layoutManager->setTextStorage(laidOutText());
    placeGlyphs(walk, operation);
    EUPoint2d origin;
    evaluatePathAtLength(walk.originOffset, origin);
    _originPoint = euPointToNSPoint(origin);
}

// Steps 7 to 10 of the walk, over the glyphs Qt shaped: each is placed once by the path points
// under its box's two ends, and carries the characters of its cluster.
void TextOnPath::placeGlyphs(Walk& walk, const GlyphOperation& operation) {
    _layoutManager->document(); // lays out when stale
    auto* layout = static_cast<ContainerTextLayout*>(_layoutManager->document().documentLayout());
    const std::vector<ContainerTextLayout::Line>& lines = layout->lines();
    double usedWidth = 0.0;
    for (const ContainerTextLayout::Line& line : lines)
        usedWidth = std::max(usedWidth, ContainerTextLayout::textLine(line).naturalTextWidth() /
                                            layout->unitsPerPoint());
    walk.start = startOffset(walk.originOffset, alignmentOfText(), usedWidth);
    const double B = walk.start;
    const int caretAt = shownCaret();
    int glyph = 0;
    double lastEnd = B;
    QRawFont lastFont;
    for (const ContainerTextLayout::Line& line : lines) {
        const QTextLine textLine = ContainerTextLayout::textLine(line);
        const double baseline = (textLine.y() + textLine.ascent()) / layout->unitsPerPoint();
        for (const ShapedGlyph& shaped : shapedGlyphs(*layout, line)) {
            PlacedGlyph placed = placedGlyph(shaped, glyph++);
            const double s0 = shaped.position.x() - line.fragment.origin.x;
            const double s1 = s0 + placed.box.width();
            lastEnd = s1 + B;
            lastFont = placed.font;
            if (!placeOnPath(placed, s0 + B, s1 + B, shaped.position.y() - baseline, walk))
                continue;
            operation(placed);
            const int first = placed.character;
            if (!walk.caret && first <= caretAt && caretAt < first + placed.characterLength)
                walk.caret = std::make_pair(s0 + placed.caretOffset(caretAt) + B, placed.font);
        }
    }
    if (caretAt == _layoutManager->textStorage().length())
        walk.caret = std::make_pair(lastEnd, lastFont.isValid() ? lastFont : fallbackCaretFont());
    _lastWalk = walk;
}

TextOnPath::PlacedGlyph TextOnPath::placedGlyph(const ShapedGlyph& shaped, int number) {
    PlacedGlyph placed;
    placed.glyph = number;
    placed.character = shaped.characters.location;
    placed.characterLength = shaped.characters.length;
    placed.font = shaped.font;
    placed.glyphIndex = shaped.glyphIndex;
    placed.box = placed.font.boundingRect(placed.glyphIndex);
    const QList<QPointF> advances = placed.font.advancesForGlyphIndexes({placed.glyphIndex});
    placed.advance = advances.isEmpty() ? QPointF() : advances.front();
    for (const CaretStop& stop : shaped.carets)
        placed.carets.push_back({stop.position, stop.x - shaped.position.x()});
    return placed;
}

// Puts the glyph whose box runs from `start` to `end` along the path, `rise` below the
// baseline (a mark's offset); false when it reaches past the path's end (the first such glyph
// places the overflow marker) or lands nowhere finite.
bool TextOnPath::placeOnPath(PlacedGlyph& placed, double start, double end, double rise,
                             Walk& walk) {
    EUPoint2d p1, p2;
    EUVector2d tangent(1.0, 0.0);
    walkPoint(start, p1, tangent);
    walkPoint(end, p2, tangent);
    EUVector2d direction(1.0, 0.0);
    if (direction.setDirection(p1, p2) != 0) {
        // A glyph without width follows the path's own direction there.
        walkPoint(start, p1, tangent);
        if (tangent.normalize() == 0)
            direction = tangent;
    }
    const EUVector2d normal(direction.y(), -direction.x());
    if (start > walk.pathLength || end > walk.pathLength) {
        if (!_drawExtraText) {
            _drawExtraText = true;
            EUPoint2d extra = p1;
            extra.addScaled(direction, (start - end) / 3.0);
            extra.addScaled(normal, -double(_baselineOffset));
            _extraPoint = euPointToNSPoint(extra);
        }
        return false;
    }
    p1.addScaled(normal, _baselineOffset);
    placed.transform = placement(p1, angleOf(direction));
    if (rise != 0.0)
        placed.transform.translate(0.0, rise);
    return isFinite(placed.transform);
}

double TextOnPath::PlacedGlyph::caretOffset(int position) const {
    double offset = 0.0;
    for (const CaretPlace& place : carets)
        if (place.position <= position)
            offset = place.offset;
    return offset;
}

// The walk's view of the cached path: a length at or past the end stays at the end rather than
// wrapping to the start, so a glyph that reaches the end, and the overflow marker, keep the
// direction of the path's last piece.
void TextOnPath::walkPoint(double length, EUPoint2d& point, EUVector2d& tangent) const {
    if (!_cachedPath.empty() && length >= double(_cachedLength)) {
        const TextOnPathCachedPath& last = _cachedPath.back();
        point = last._end;
        if (last._isCurve)
            last._curve.derivativeAt(1.0, tangent);
        else
            tangent.setDirection(last._start, last._end);
        return;
    }
    evaluatePathAtLength(length, point, tangent);
}

void TextOnPath::drawRect(pf::Rect, const KVBezierPath& onPath, pf::GraphicsContext& context,
                          const std::shared_ptr<KVColorProfile>& colorProfile) {
    if (colorProfile != _cachedColorProfile.lock()) {
        _cachedStorage.reset();
        _cachedColorProfile = colorProfile;
    }
    std::vector<pf::PointD> bottomEdge, topEdge;
    const bool toScreen = context.isDrawingToScreen();
    // The selection, the caret and text still being composed are the screen's only.
    const bool editMode = _editMode;
    _editMode = editMode && toScreen;
    context.saveGState();
    // The text casts one shadow, beneath all its glyphs, as a drawing of its own.
    const bool shadowed = context.shadow().has_value();
    if (shadowed)
        context.beginTransparencyLayer();
    // A cluster's characters go with its first glyph only, so that a letter drawn as several
    // glyphs (a base and its marks) is read once.
    int lastCluster = -1;
    evalutateTextOnPath(onPath, [&](const PlacedGlyph& placed) {
        const QString characters = placed.character == lastCluster
                                       ? QString()
                                       : _layoutManager->textStorage().string().mid(
                                             placed.character, placed.characterLength);
        lastCluster = placed.character;
        drawGlyph(context, placed, characters, toScreen, bottomEdge, topEdge);
    });
    if (shadowed)
        context.endTransparencyLayer();
    _editMode = editMode;
    if (toScreen && _lastWalk.caret)
        drawCursorAtParametricPosition(context, _lastWalk.caret->first, _lastWalk.caret->second);
    _containerPath = pf::PlatformPath();
    if (bottomEdge.size() > 1 && topEdge.size() > 1) {
        _containerPath.moveTo(bottomEdge.front());
        for (const pf::PointD& p : bottomEdge)
            _containerPath.lineTo(p);
        for (auto p = topEdge.rbegin(); p != topEdge.rend(); ++p)
            _containerPath.lineTo(*p);
        _containerPath.closePath();
    }
    context.restoreGState();
}

namespace {

// One glyph shown with its font at its place on the path, where the target keeps text as text,
// with the characters of its cluster as its text (a ligature's letters).
bool showGlyph(pf::GraphicsContext& context, const QRawFont& font, quint32 glyph,
               const pf::AffineTransform& place, const QString& characters) {
    context.saveGState();
    context.concatCTM(place);
    const quint32 glyphs[] = {glyph};
    const QPointF origins[] = {QPointF()};
    const bool shown = context.showGlyphs(font, glyphs, origins, characters);
    context.restoreGState();
    return shown;
}

} // namespace

void TextOnPath::drawGlyph(pf::GraphicsContext& context, const PlacedGlyph& placed,
                           const QString& characters, bool toScreen,
                           std::vector<pf::PointD>& bottomEdge, std::vector<pf::PointD>& topEdge) {
    const pf::AffineTransform& t = placed.transform;
    if (toScreen)
        drawSelectionAndMarking(context, placed);
    const pf::PlatformPath& outline =
        GlyphOutlineCache::forThisThread().outline(placed.font, placed.glyphIndex);
    if (!outline.isEmpty()) {
        context.setFillColor(
            _layoutManager->textStorage().attributesAtIndex(placed.character).color);
        if (toScreen || !showGlyph(context, placed.font, placed.glyphIndex, t, characters))
            context.fill(outline.transformed(t));
    }
    const QRectF& box = placed.box;
    if (box.width() == 0.0 || box.height() == 0.0)
        return;
    bottomEdge.push_back(apply(t, box.left(), box.bottom()));
    bottomEdge.push_back(apply(t, box.right(), box.bottom()));
    topEdge.push_back(apply(t, box.left(), box.top()));
    topEdge.push_back(apply(t, box.right(), box.top()));
}

// The selection band behind the glyph, or the underline of the text an input method composes,
// over the part of the glyph's advance whose characters they cover: a part of a ligature when
// they cover some of its characters.
void TextOnPath::drawSelectionAndMarking(pf::GraphicsContext& context, const PlacedGlyph& placed) {
    const TextRange shown = shownSelection();
    const int from = std::max(shown.location, placed.character);
    const int to =
        std::min(shown.location + shown.length, placed.character + placed.characterLength);
    if (from >= to)
        return;
    const double advance = std::max(0.0, placed.advance.x());
    const double a = std::clamp(placed.caretOffset(from), 0.0, advance);
    const double b = std::clamp(placed.caretOffset(to), 0.0, advance);
    const double left = std::min(a, b), width = std::abs(b - a);
    if (width <= 0.0)
        return;
    const bool marking = showsMarkedText();
    const double top = marking ? placed.font.underlinePosition() : -placed.font.ascent();
    const double height = marking ? std::max(1.0, placed.font.lineThickness())
                                  : placed.font.ascent() + placed.font.descent();
    const pf::PlatformPath band =
        pf::PlatformPath::rect(pf::Rect(float(left), float(top), float(width), float(height)));
    context.setFillColor(marking ? pf::Color::black() : SelectionColor);
    context.fill(band.transformed(placed.transform));
}

bool TextOnPath::onPathAtPoint(pf::Point point) {
    return !_containerPath.isEmpty() && _containerPath.containsPoint(pf::PointD(point));
}

int TextOnPath::cursorPositonAtPoint(pf::Point point) {
    if (!_lastPath)
        return pw::NotFound;
    const KVBezierPath path = *_lastPath;
    return cursorPositonAtPoint(point, path);
}

// The last glyph in walk order whose cell holds the point wins; the caret goes to the place of
// its cluster nearest the point: before or after a single character by the middle of its
// advance, between the characters of a ligature by the split of its advance.
int TextOnPath::cursorPositonAtPoint(pf::Point point, const KVBezierPath& path) {
    if (!onPathAtPoint(point))
        return pw::NotFound;
    int hit = pw::NotFound;
    const bool editMode = _editMode;
    _editMode = false;
    evalutateTextOnPath(path, [&](const PlacedGlyph& placed) {
        const std::optional<pf::AffineTransform> inverse = placed.transform.inverted();
        if (!inverse)
            return;
        const pf::PointD q = inverse->transformPoint(pf::PointD(point));
        // The font's box in height, the glyph's advance in width: a font's box reaches far
        // into its neighbours, where it would make the later glyph win every click.
        const QRectF f = fontBoundingRect(placed.font);
        const double width = placed.advance.x();
        if (q.x >= 0.0 && q.x < width && q.y >= f.top() && q.y < f.bottom())
            if (const std::optional<int> place = nearestCaretPlace(placed, q.x))
                hit = *place;
    });
    _editMode = editMode;
    return hit;
}

// Ties go to the earlier place in the text.
std::optional<int> TextOnPath::nearestCaretPlace(const PlacedGlyph& placed, double x) {
    std::optional<int> nearest;
    double distance = 0.0;
    for (const CaretPlace& place : placed.carets)
        if (!nearest || std::abs(place.offset - x) < distance) {
            nearest = place.position;
            distance = std::abs(place.offset - x);
        }
    return nearest;
}

std::vector<TextOnPath::GlyphOutline> TextOnPath::extractGlyphOutlines(const KVBezierPath& path) {
    std::vector<GlyphOutline> outlines;
    const bool editMode = _editMode;
    _editMode = false;
    evalutateTextOnPath(path, [&](const PlacedGlyph& placed) {
        pf::PlatformPath outline;
        outline.moveTo(pf::PointD(0.0, 0.0));
        outline.appendPath(
            GlyphOutlineCache::forThisThread().outline(placed.font, placed.glyphIndex));
        outline.transform(placed.transform);
        if (outline.elementCount() > 1)
            outlines.push_back(
                {std::move(outline), _textStorage.attributesAtIndex(placed.character).color});
    });
    _editMode = editMode;
    return outlines;
}

std::vector<KVBezierPath> TextOnPath::extractBezierPath(const KVBezierPath& path) {
    std::vector<KVBezierPath> paths;
    for (const GlyphOutline& outline : extractGlyphOutlines(path))
        paths.emplace_back(outline.path);
    return paths;
}

// The caret's line across the font's height at `length` along the path; nothing where the
// path gives no finite place.
std::optional<std::pair<pf::PointD, pf::PointD>> TextOnPath::caretLine(double length,
                                                                       const QRawFont& font) const {
    EUPoint2d at;
    EUVector2d tangent(1.0, 0.0);
    evaluatePathAtLength(length, at, tangent);
    const pf::AffineTransform m = placement(at, angleOf(tangent));
    if (!isFinite(m))
        return std::nullopt;
    return std::make_pair(apply(m, 0.0, font.descent() - _baselineOffset),
                          apply(m, 0.0, -font.ascent() - _baselineOffset));
}

void TextOnPath::drawCursorAtParametricPosition(pf::GraphicsContext& context, double length,
                                                const QRawFont& font) {
    const auto line = caretLine(length, font);
    if (!line)
        return;
    pf::PlatformPath caret;
    caret.moveTo(line->first);
    caret.lineTo(line->second);
    context.saveGState();
    context.setStrokeColor(pf::Color::black());
    context.setLineWidth(1.0);
    context.stroke(caret);
    context.restoreGState();
}

std::optional<std::pair<pf::PointD, pf::PointD>> TextOnPath::caretLine(const KVBezierPath& path) {
    evalutateTextOnPath(path, [](const PlacedGlyph&) {});
    if (!_lastWalk.caret)
        return std::nullopt;
    return caretLine(_lastWalk.caret->first, _lastWalk.caret->second);
}

void TextOnPath::drawOrigin(float viewScale) {
    if (pf::GraphicsContext* context = pf::GraphicsContext::current())
        drawOrigin(*context, viewScale);
}

void TextOnPath::drawOrigin(pf::GraphicsContext& context, float viewScale) {
    if (!(viewScale > 0.0f) || !std::isfinite(viewScale))
        return;
    const float s = 4.0f / viewScale;
    const float x = _originPoint.x, y = _originPoint.y;
    pf::PlatformPath triangle;
    triangle.moveTo(pf::PointD(x, y - s));
    triangle.lineTo(pf::PointD(x + s, y + s));
    triangle.lineTo(pf::PointD(x - s, y + s));
    triangle.closePath();
    context.saveGState();
    context.setShouldAntialias(true);
    context.setLineWidth(0.0);
    context.setFillColor(pf::Color::white());
    context.fill(triangle);
    context.setStrokeColor(MarkerColor);
    context.stroke(triangle);
    if (_drawExtraText) {
        const float ex = _extraPoint.x, ey = _extraPoint.y;
        pf::PlatformPath marker = pf::PlatformPath::rect(pf::Rect(ex - s, ey - s, 2 * s, 2 * s));
        marker.moveTo(pf::PointD(ex, ey - s));
        marker.lineTo(pf::PointD(ex, ey + s));
        marker.moveTo(pf::PointD(ex - s, ey));
        marker.lineTo(pf::PointD(ex + s, ey));
        context.setShouldAntialias(false);
        context.setLineWidth(1.0);
        context.setFillColor(pf::Color::white());
        context.fill(marker);
        context.stroke(marker);
    }
    context.restoreGState();
}

} // namespace pw
