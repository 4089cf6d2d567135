// The text on a path laid out glyph by glyph: the walk, drawing, caret hit test, outlines, the
// caret and the start and overflow markers.
#include "text/TextOnPath.h"

#include "text/ContainerTextLayout.h"
#include "text/GlyphOutlineCache.h"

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
    const std::shared_ptr<KVColorProfile> profile = _cachedColorProfile.lock();
    pf::AttributedString copy;
    int at = 0;
    for (const pf::AttributedString::Run& run : _textStorage.runs()) {
        pf::TextAttributes attributes = run.attributes;
        if (profile)
            attributes.color = KVColor::colorFromColor(attributes.color, profile).softproofColor();
        // The text's kerning widens every character on top of the kern a character has of
        // its own (the editor's loosen and tighten).
        attributes.kern += double(_kerning);
        // The walk aligns the text itself; the layout only measures the line.
        attributes.alignment = pf::TextAlignment::Left;
        copy.append(_textStorage.string().mid(at, run.length), attributes);
        at += run.length;
    }
    _cachedStorage = std::move(copy);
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
    if (!_cachedStorage)
        rebuildDisplayCopy();
    _layoutManager->setTextStorage(*_cachedStorage);
    placeGlyphs(walk, operation);
    EUPoint2d origin;
    evaluatePathAtLength(walk.originOffset, origin);
    _originPoint = euPointToNSPoint(origin);
}

// Steps 7 to 10 of the walk: every laid-out character's first glyph is placed by the path
// points under its box's two ends.
void TextOnPath::placeGlyphs(Walk& walk, const GlyphOperation& operation) {
    _layoutManager->document(); // lays out when stale
    auto* layout = static_cast<ContainerTextLayout*>(_layoutManager->document().documentLayout());
    const std::vector<ContainerTextLayout::Line>& lines = layout->lines();
    double usedWidth = 0.0;
    for (const ContainerTextLayout::Line& line : lines)
        usedWidth = std::max(usedWidth, ContainerTextLayout::textLine(line).naturalTextWidth());
    walk.start = startOffset(walk.originOffset, alignmentOfText(), usedWidth);
    const double B = walk.start;
    const double L = walk.pathLength;
    const bool caretShown = _editMode && _selectionRange.length == 0;
    int glyph = 0;
    double lastEnd = B;
    QRawFont lastFont;
    for (const ContainerTextLayout::Line& line : lines) {
        const QTextLine textLine = ContainerTextLayout::textLine(line);
        const int blockStart = line.block.position();
        const int from = blockStart + textLine.textStart();
        for (int c = from; c < from + textLine.textLength(); ++c) {
            const QList<QGlyphRun> runs = textLine.glyphRuns(c - blockStart, 1);
            if (runs.isEmpty() || runs.front().glyphIndexes().isEmpty())
                continue;
            PlacedGlyph placed;
            placed.glyph = glyph++;
            placed.character = c;
            placed.font = runs.front().rawFont();
            placed.glyphIndex = runs.front().glyphIndexes().front();
            placed.box = placed.font.boundingRect(placed.glyphIndex);
            const QList<QPointF> advances = placed.font.advancesForGlyphIndexes({placed.glyphIndex});
            placed.advance = advances.isEmpty() ? QPointF() : advances.front();
            const double s0 = runs.front().positions().front().x() - line.fragment.origin.x;
            const double s1 = s0 + placed.box.width();
            lastEnd = s1 + B;
            lastFont = placed.font;

            EUPoint2d p1, p2;
            EUVector2d tangent(1.0, 0.0);
            walkPoint(s0 + B, p1, tangent);
            walkPoint(s1 + B, p2, tangent);
            EUVector2d direction(1.0, 0.0);
            if (direction.setDirection(p1, p2) != 0) {
                // A glyph without width follows the path's own direction there.
                walkPoint(s0 + B, p1, tangent);
                if (tangent.normalize() == 0)
                    direction = tangent;
            }
            const EUVector2d normal(direction.y(), -direction.x());
            if (s0 + B > L || s1 + B > L) {
                if (!_drawExtraText) {
                    _drawExtraText = true;
                    EUPoint2d extra = p1;
                    extra.addScaled(direction, (s0 - s1) / 3.0);
                    extra.addScaled(normal, -double(_baselineOffset));
                    _extraPoint = euPointToNSPoint(extra);
                }
                continue;
            }
            p1.addScaled(normal, _baselineOffset);
            placed.transform = placement(p1, angleOf(direction));
            if (!isFinite(placed.transform))
                continue;
            operation(placed);
            if (caretShown && _selectionRange.location == c)
                walk.caret = std::make_pair(s0 + B, placed.font);
        }
    }
    if (caretShown && _selectionRange.location == _cachedStorage->length())
        walk.caret = std::make_pair(lastEnd, lastFont.isValid() ? lastFont : fallbackCaretFont());
    _lastWalk = walk;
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
    context.saveGState();
    evalutateTextOnPath(onPath, [&](const PlacedGlyph& placed) {
        drawGlyph(context, placed, toScreen, bottomEdge, topEdge);
    });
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

// One glyph shown with its font at its place on the path, where the target keeps text as text.
bool showGlyph(pf::GraphicsContext& context, const QRawFont& font, quint32 glyph,
               const pf::AffineTransform& place) {
    context.saveGState();
    context.concatCTM(place);
    const quint32 glyphs[] = {glyph};
    const QPointF origins[] = {QPointF()};
    const bool shown = context.showGlyphs(font, glyphs, origins);
    context.restoreGState();
    return shown;
}

} // namespace

void TextOnPath::drawGlyph(pf::GraphicsContext& context, const PlacedGlyph& placed,
                           bool toScreen, std::vector<pf::PointD>& bottomEdge,
                           std::vector<pf::PointD>& topEdge) {
    const pf::AffineTransform& t = placed.transform;
    const int c = placed.character;
    const bool selected = _selectionRange.location <= c &&
                          c < _selectionRange.location + _selectionRange.length;
    if (toScreen && _editMode && selected) {
        pf::PlatformPath band = pf::PlatformPath::rect(
            pf::Rect(0.0f, float(-placed.font.ascent()), float(placed.advance.x()),
                     float(placed.font.ascent() + placed.font.descent())));
        context.setFillColor(SelectionColor);
        context.fill(band.transformed(t));
    }
    const pf::PlatformPath& outline =
        GlyphOutlineCache::forThisThread().outline(placed.font, placed.glyphIndex);
    if (!outline.isEmpty()) {
        context.setFillColor(_cachedStorage->attributesAtIndex(c).color);
        if (toScreen || !showGlyph(context, placed.font, placed.glyphIndex, t))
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

bool TextOnPath::onPathAtPoint(pf::Point point) {
    return !_containerPath.isEmpty() && _containerPath.containsPoint(pf::PointD(point));
}

int TextOnPath::cursorPositonAtPoint(pf::Point point) {
    if (!_lastPath)
        return NSNotFound;
    const KVBezierPath path = *_lastPath;
    return cursorPositonAtPoint(point, path);
}

// The last glyph in walk order whose cell holds the point wins: the index after its character
// when the point lies past the middle of the glyph's advance.
int TextOnPath::cursorPositonAtPoint(pf::Point point, const KVBezierPath& path) {
    if (!onPathAtPoint(point))
        return NSNotFound;
    int hit = NSNotFound;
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
            hit = q.x > width / 2.0 ? placed.character + 1 : placed.character;
    });
    _editMode = editMode;
    return hit;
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

void TextOnPath::drawCursorAtParametricPosition(pf::GraphicsContext& context, double length,
                                                const QRawFont& font) {
    EUPoint2d at;
    EUVector2d tangent(1.0, 0.0);
    evaluatePathAtLength(length, at, tangent);
    const pf::AffineTransform m = placement(at, angleOf(tangent));
    if (!isFinite(m))
        return;
    pf::PlatformPath caret;
    caret.moveTo(pf::PointD(0.0, font.descent() - _baselineOffset));
    caret.lineTo(pf::PointD(0.0, -font.ascent() - _baselineOffset));
    context.saveGState();
    context.setStrokeColor(pf::Color::black());
    context.setLineWidth(1.0);
    context.concatCTM(m);
    context.stroke(caret);
    context.restoreGState();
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
