// TextOnPath: a text laid glyph by glyph along the outline of a shape.
#pragma once

#include "model/core/NotFound.h"
#include "text/LayoutManager.h"
#include "text/TextContainer.h"

#include "model/services/KVTextOnPath.h"

#include "geometry/EUCubicBezier2d.h"
#include "geometry/EUPoint2d.h"
#include "geometry/EUVector2d.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/services/AttributedString.h"

#include <QRawFont>

#include <functional>
#include <memory>
#include <optional>

namespace pf {
class KeyedUnarchiver;
}

namespace pw {

struct ShapedGlyph;

// One drawn piece of the cached path: a line, or a cubic curve, with its own length.
struct TextOnPathCachedPath {
    bool _isCurve = false;
    EUPoint2d _start;
    EUPoint2d _end;
    EUCubicBezier2d _curve; // valid when _isCurve
    double _length = 0.0;
    int _intervals = 0; // the curve's length integration, reused to find parameters
};

// The text's start is a fraction of the path's length (0 the path's start, 1 its end); the text
// runs from there in the path's direction, or against it when reversed, `baselineOffset` points
// off the path along its normal. Points are in the shape's own coordinates (y down); glyph
// frames have their origin on the baseline, x along the text and y down, as Qt's outlines are.
//
// The layout rests on a cache built from a copy of the last path it was given (compared by
// value, so an edited, undone or freed path is never read) and a display copy of the text
// (colours proofed, kerning added). Values that are not finite are refused by the setters
// (they become 0), so a hostile archive cannot send the walk into an endless loop.
class TextOnPath final : public KVTextOnPath {
public:
    // A caret place within a placed glyph's cluster: the character position and its x in the
    // glyph's frame.
    struct CaretPlace {
        int position = 0;
        double offset = 0.0;
    };
    // What the walk hands each placed glyph, each shaped glyph once: `transform` maps the
    // glyph's frame onto the path.
    struct PlacedGlyph {
        int glyph = 0;           // glyph number in walk order
        int character = 0;       // the first character of the glyph's cluster
        int characterLength = 1; // the characters of the cluster (several for a ligature)
        QRawFont font;           // at the character's size in points
        quint32 glyphIndex = 0;
        QRectF box;      // the glyph's ink box in its frame (empty for a space)
        QPointF advance; // where the next glyph of the line would start
        // Where the caret stands at each place of the cluster, first character to just after
        // the last; a ligature's advance is split between its characters.
        std::vector<CaretPlace> carets;
        pf::AffineTransform transform;
        // The place of `position` in the glyph's frame: the nearest caret place at or before
        // it, the glyph's origin when the glyph has none.
        double caretOffset(int position) const;
    };
    using GlyphOperation = std::function<void(const PlacedGlyph&)>;

    // One glyph's outline in shape coordinates and the colour of its character.
    struct GlyphOutline {
        pf::PlatformPath path;
        std::optional<pf::Color> color;
    };

    // Empty text at position 0.
    TextOnPath();
    explicit TextOnPath(pf::KeyedUnarchiver& coder);
    ~TextOnPath() override;

    static std::unique_ptr<TextOnPath> textOnPathWithString(const pf::AttributedString& string,
                                                            float position);
    // The start position of a text put at `length` along a path `total` long: 0 on a path
    // without length (never 0 / 0) or for values that are not finite.
    static float positionForLength(double length, double total);
    // Registers the archive class under KVTextOnPath::ClassName.
    static void registerArchiveClass();

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    std::unique_ptr<KVTextOnPath> copy() const override;
    // A copy as this class: the same text, settings and selection; no edit mode, no caches.
    std::unique_ptr<TextOnPath> copyTextOnPath() const;

    // --- Settings. ---
    float position() const { return _parametricPosition; }
    void setPosition(float position);
    float kerning() const { return _kerning; }
    // Drops the display copy.
    void setKerning(float kerning);
    float baselineOffset() const { return _baselineOffset; }
    void setBaselineOffset(float offset);
    bool reverse() const { return _reverse; }
    // A change rebuilds the cached path at the next walk.
    void setReverse(bool reverse);
    bool editMode() const { return _editMode; }
    void setEditMode(bool editMode) { _editMode = editMode; }
    // Text an input method is composing (its preedit), shown in edit mode in place of the
    // selection, underlined, with the caret `cursor` characters into it. Never stored, never
    // copied; an empty text shows none.
    void setMarkedText(const QString& text, int cursor);
    const QString& markedText() const& { return _markedText; }
    const QString& markedText() const&& = delete;

    const pf::AttributedString& textStorage() const& { return _textStorage; }
    const pf::AttributedString& textStorage() const&& = delete;
    // Takes a copy of the text and drops the display copy; the selection stays as it was.
    void setTextStorage(const pf::AttributedString& text);

    // --- Selection (UTF-16 units). ---
    TextRange selectionRange() const { return _selectionRange; }
    // Clamped into the text: a location past the end becomes the end with length 0, a length
    // reaching past the end is cut there. Negative values count as 0.
    void setSelectionRange(TextRange range);
    // The caret one character right (up to the end) / left (down to 0); the selection collapses.
    void moveRight();
    void moveLeft();
    // The nearest places after and before `index` where the caret may stand.
    int caretStopAfter(int index) const;
    int caretStopBefore(int index) const;
    // Where the code point ending at `index` starts.
    int codePointStartBefore(int index) const;

    // --- The cached path. ---
    void invalidateCache() override;
    // Rebuilds the records from `path` (reversed when `reverse` is on).
    void cacheBezierPath(const KVBezierPath& path);
    float cachedLength() const { return _cachedLength; }
    const std::vector<TextOnPathCachedPath>& cachedPath() const& { return _cachedPath; }
    const std::vector<TextOnPathCachedPath>& cachedPath() const&& = delete;
    // The point (and direction) at `length` along the cached path, wrapped into [0, total).
    // False, outputs untouched, when no record takes the length (a path without length, a
    // length that is not finite).
    bool evaluatePathAtLength(double length, EUPoint2d& computePoint) const;
    bool evaluatePathAtLength(double length, EUPoint2d& computePoint, EUVector2d& tangent) const;
    bool evaluateTangentAtLength(double length, EUVector2d& tangent) const;
    // Nearest point of the cached path: its length along the path and its distance. Length 0
    // and the largest double when there are no records.
    void projectPoint(pf::Point point, double& length, double& distance) const;

    // --- Layout, drawing, hit tests and outlines (TextOnPathLayout.cpp). ---
    // Lays the text out along `path` and hands every glyph that fits to `operation`.
    void evalutateTextOnPath(const KVBezierPath& path, const GlyphOperation& operation);
    // Draws the text along `onPath`; the selection background and the caret only to a screen.
    void drawRect(pf::Rect area, const KVBezierPath& onPath, pf::GraphicsContext& context,
                  const std::shared_ptr<KVColorProfile>& colorProfile) override;
    // True when the point lies in the band the last drawing covered.
    bool onPathAtPoint(pf::Point point) override;
    // The caret index at `point` on the path of the last walk; pw::NotFound (0x7fffffff) outside
    // the band or on no glyph.
    int cursorPositonAtPoint(pf::Point point);
    // The same along `path`, the shape's current outline.
    int cursorPositonAtPoint(pf::Point point, const KVBezierPath& path);
    std::vector<KVBezierPath> extractBezierPath(const KVBezierPath& path) override;
    std::vector<GlyphOutline> extractGlyphOutlines(const KVBezierPath& path);
    // The caret at `length` along the cached path, in `font`'s height.
    void drawCursorAtParametricPosition(pf::GraphicsContext& context, double length,
                                        const QRawFont& font);
    // The ends of the caret drawn in edit mode along `path` (at the baseline's descent and at
    // its ascent), in the shape's coordinates; nothing when no caret shows (a selection, a
    // caret on a glyph past the path's end).
    std::optional<std::pair<pf::PointD, pf::PointD>> caretLine(const KVBezierPath& path);
    void drawOrigin(float viewScale) override;
    void drawOrigin(pf::GraphicsContext& context, float viewScale);

    pf::Point originPoint() const { return _originPoint; }
    bool drawExtraText() const { return _drawExtraText; }
    pf::Point extraPoint() const { return _extraPoint; }
    const pf::PlatformPath& containerPath() const& { return _containerPath; }
    const pf::PlatformPath& containerPath() const&& = delete;

    // What one walk found, beyond the glyphs it handed out.
    struct Walk {
        double pathLength = 0.0;   // the path's own length
        double originOffset = 0.0; // the unaligned start along the path
        double start = 0.0;        // where line location 0 lands after alignment and pull-back
        std::optional<std::pair<double, QRawFont>> caret; // length along the path, font
    };
    const Walk& lastWalk() const { return _lastWalk; }

private:
    void rebuildDisplayCopy();
    pf::AttributedString displayCopyOf(const pf::AttributedString& text) const;
    bool showsMarkedText() const { return _editMode && !_markedText.isEmpty(); }
    // The text the walk lays out: the display copy, with the marked text in place of the
    // selection while it shows.
    const pf::AttributedString& laidOutText();
    // The range of the laid-out text under the selection band and the caret's place in it.
    TextRange shownSelection() const;
    int shownCaret() const;
    int alignmentOfText() const;
    double startOffset(double originOffset, int alignment, double usedWidth) const;
    void placeGlyphs(Walk& walk, const GlyphOperation& operation);
    static PlacedGlyph placedGlyph(const ShapedGlyph& shaped, int number);
    bool placeOnPath(PlacedGlyph& placed, double start, double end, double rise, Walk& walk);
    // Draws `placed`; an output that keeps text as text reads it as `characters`.
    void drawGlyph(pf::GraphicsContext& context, const PlacedGlyph& placed,
                   const QString& characters, bool toScreen, std::vector<pf::PointD>& bottomEdge,
                   std::vector<pf::PointD>& topEdge);
    std::optional<std::pair<pf::PointD, pf::PointD>> caretLine(double length,
                                                               const QRawFont& font) const;
    static std::optional<int> nearestCaretPlace(const PlacedGlyph& placed, double x);
    void drawSelectionAndMarking(pf::GraphicsContext& context, const PlacedGlyph& placed);
    const TextOnPathCachedPath* segmentAtLength(double& length) const;
    void walkPoint(double length, EUPoint2d& point, EUVector2d& tangent) const;

    pf::AttributedString _textStorage;
    std::unique_ptr<TextContainer> _textContainer;
    std::unique_ptr<LayoutManager> _layoutManager;
    float _parametricPosition = 0.0f;
    bool _editMode = false;
    float _kerning = 0.0f;
    float _baselineOffset = 0.0f;
    bool _reverse = false;
    std::weak_ptr<KVColorProfile> _cachedColorProfile; // the profile the display copy is for
    std::optional<pf::AttributedString> _cachedStorage;  // display copy; none: rebuild
    float _cachedLength = 0.0f;
    pf::PlatformPath _containerPath; // the band the last drawing covered
    // A copy of the path the records were built from; none: rebuild at the next walk.
    std::optional<KVBezierPath> _lastPath;
    std::vector<TextOnPathCachedPath> _cachedPath; // in path order; lengths add to the total
    TextRange _selectionRange;
    pf::Point _originPoint;
    bool _drawExtraText = false;
    pf::Point _extraPoint;
    Walk _lastWalk; // the last walk's offsets and caret
    QString _markedText;
    int _markedCursor = 0;
    std::optional<pf::AttributedString> _markedStorage; // display copy with the marked text
};

} // namespace pw
