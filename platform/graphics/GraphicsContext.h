// A 2-D graphics context over cairo with the platform's drawing model: graphics state stack,
// current transform, paths, colours, blend modes, gradients, transparency layers and shadows.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/DrawablePath.h"
#include "platform/graphics/GradientStop.h"
#include "platform/graphics/KeptShadow.h"
#include "platform/graphics/LineStyles.h"
#include "platform/graphics/PathDrawingMode.h"
#include "platform/graphics/PlainPathDrawing.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/PointD.h"
#include "platform/graphics/Rect.h"

#include <QPointF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QRawFont;

namespace pf {

class Image;

// Every call is safe on any input: a NaN or infinite coordinate, a singular transform or an
// invalid dash is skipped (the call does nothing, or strokes solid for a dash) so that one bad
// element cannot stop the rest of a drawing, and cairo never enters its error state through
// this class. Colours are RGBA, not premultiplied. Lengths are in user space unless stated.
class GraphicsContext {
public:
    // Draws into `cr` (a reference is taken). The transform `cr` holds becomes the base; the
    // pen starts as the platform's: width 1, butt caps, miter joins, miter limit 10, solid.
    explicit GraphicsContext(cairo_t* cr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairoContext() const { return _cr.get(); }
    // False once cairo reports an error on the target (e.g. a failed surface).
    bool isValid() const;
    // How many fills, strokes, paints, glyph runs and shadows this context has handed cairo
    // to draw: unchanged over a drawing, that drawing left every pixel as it was.
    uint64_t drawCount() const { return _drawCount; }

    // Screen drawing may show editing aids; printing and export must not.
    bool isDrawingToScreen() const { return _drawingToScreen; }
    void setDrawingToScreen(bool toScreen) { _drawingToScreen = toScreen; }
    // True when the context draws into a PDF or PostScript page, or a recording of a PDF page:
    // text stays text there, and pictures are written with the page.
    bool drawsIntoVectors() const;

    // --- Graphics state: transform, clip, line settings, colours, alpha, blend, shadow. ---
    void saveGState();
    // A restore without a matching save is ignored.
    void restoreGState();
    // Ends every open transparency layer and restores every saved state, so that the target
    // holds all that was drawn (surfaces call it before they finish).
    void unwind();

    // --- Transform (user space to device space). ---
    // Applies `transform` before the current transform. Skipped when singular or non-finite, or
    // when the result would scale an axis beyond 1e6 or below 1e-6 device pixels per unit, or
    // translate beyond 1e9 pixels (cairo cannot compute safely with such matrices).
    void concatCTM(const AffineTransform& transform);
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double radians);
    AffineTransform getCTM() const;

    // --- Path: built up, then consumed by fill, stroke or clip. Points are mapped by the
    // transform current when they are added, so a later transform change does not move them. ---
    void beginPath();
    // Adds the elements; a subpath holding a non-finite coordinate is left out whole.
    void addPath(const PlatformPath& path);
    void addRect(const Rect& rect);
    void fillPath();
    void eoFillPath();
    void strokePath();
    void clip();
    void eoClip();

    // Conveniences over one path, each replacing the context's path: fill with the path's
    // winding rule; stroke with the path's OWN line width, cap, join, miter limit and dash
    // (leaving the context's settings as they were); clip with the path's winding rule.
    void fill(const PlatformPath& path);
    void stroke(const PlatformPath& path);
    void addClip(const PlatformPath& path);
    // Strokes `path` with the CONTEXT's current line settings, ignoring the path's own.
    void strokePath(const PlatformPath& path);
    // Fill under `rule`, stroke with the context's line settings, or clip under `rule`, each
    // replacing the context's path with the drawable path's, as the calls above with its
    // platform path do; cairo gets the prebuilt form whenever it fits the device.
    void fillPath(const DrawablePath& path, WindingRule rule);
    void strokePath(const DrawablePath& path);
    // In a level of its own: concatenates the drawing's transform, sets its alpha, fills the
    // path and strokes it, with the context's miter limit.
    void drawPlainPath(const PlainPathDrawing& drawing);
    // While one lives, the context draws plain drawings straight into the device: cairo's
    // transform is the identity for all of them, and each path comes mapped into the device
    // beforehand (kept by the path for its next drawing in the same place) with its pen zoomed
    // alike. cairo maps the points to the same places, without a transform set and set back
    // for each drawing; a round join may differ by a tenth of a pixel, its pen's facets
    // starting from the device's axis. Only plain drawings are drawn on the context meanwhile.
    class PlainPathRun {
    public:
        explicit PlainPathRun(GraphicsContext& context);
        ~PlainPathRun();
        PlainPathRun(const PlainPathRun&) = delete;
        PlainPathRun& operator=(const PlainPathRun&) = delete;

    private:
        GraphicsContext& _context;
    };
    void clip(const DrawablePath& path, WindingRule rule);
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void clipToRect(const Rect& rect);
    // Inside test of `point` (user space) against `path` filled under its winding rule.
    bool pathContainsPoint(const PlatformPath& path, PointD point) const;
    // Inside test under a drawing mode: the fill modes use their rule, the stroke modes the
    // context's current line settings and transform (a hairline counts one device pixel);
    // the combined modes answer true for either. The context's path is left as it was.
    bool pathContainsPoint(const PlatformPath& path, PointD point, PathDrawingMode mode);

    // The context that drawing code without a context argument draws into (a view's paint,
    // an element's preview), or null. Set it for a scope with CurrentContextScope; each thread
    // has its own, so a drawing made off the main thread cannot take another's context.
    static GraphicsContext* current();
    class CurrentContextScope;

    // cairo 1.16 holds device coordinates in 24.8 fixed point (about +-8.4 million) and wraps
    // around beyond it; everything drawn is kept well inside, with room for the pen and for the
    // clip masks cairo sizes by a path's extent. Surfaces are far smaller than this.
    static constexpr double DeviceLimit = 1048576.0;

    // --- Line settings: the pen, part of the graphics state, applied at each stroke. ---
    // A width of 0 draws the thinnest line the device can show (one device pixel); negative
    // or non-finite widths are ignored.
    void setLineWidth(double width);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    LineCap lineCap() const;
    void setLineJoin(LineJoin join);
    LineJoin lineJoin() const;
    // Limits below 1 and non-finite ones are ignored.
    void setMiterLimit(double limit);
    double miterLimit() const;
    // An empty pattern, a negative or non-finite entry or a zero sum strokes solid (the dash
    // then reads back empty); a non-finite phase reads as 0.
    void setLineDash(double phase, std::span<const double> lengths);
    std::vector<double> lineDash() const;
    double lineDashPhase() const;

    // --- Colour and compositing. ---
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    const Color& fillColor() const;
    const Color& strokeColor() const;
    // Multiplies everything drawn; clamped to 0..1.
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    void setShouldAntialias(bool antialias);

    // --- Shadow: everything drawn later also casts a blurred copy of its alpha in `color`,
    // composited under it. `offset` is in device pixels with y up (a positive height moves the
    // shadow up) and ignores the current transform; `blur` is a blur radius in device pixels
    // (the Gaussian's standard deviation is half of it), 0 giving a hard shadow. A shadow whose
    // colour is fully transparent is no shadow. ---
    void setShadow(Size offset, double blur, const Color& color);
    void clearShadow();
    struct Shadow {
        Size offset;
        double blur = 0.0;
        Color color;
    };
    // The shadow as set (non-finite parts read as 0); nothing after clearShadow or before any.
    std::optional<Shadow> shadow() const;

    // --- Gradients: fill the current clip; stops are sorted by location, and a single
    // stop fills with its colour. Nothing is drawn for no stops or degenerate geometry. ---
    void drawLinearGradient(std::span<const GradientStop> stops, PointD start, PointD end,
                            bool extendStart, bool extendEnd);
    void drawRadialGradient(std::span<const GradientStop> stops, PointD startCenter,
                            double startRadius, PointD endCenter, double endRadius,
                            bool extendStart, bool extendEnd);

    // --- Transparency layers: drawing between begin and end goes to a layer, which is then
    // composited with the alpha, blend mode and shadow that were current at begin (the layer
    // itself starts with alpha 1, normal blending and no shadow). Unbalanced ends are ignored.
    void beginTransparencyLayer();
    // As above, for a drawing that stays within `bounds` (user space): a layer casting a
    // shadow then needs pixels for those bounds only, and anything drawn beyond them may be
    // lost. Non-finite bounds bound nothing.
    void beginTransparencyLayer(const Rect& bounds);
    // As above; drawing to the screen, the layer then holds all of `bounds` (not only what can
    // cast a shadow into the clip) and its blurred shadow is kept in `kept`, used again while
    // the layer's pixels and the blur are the same. Null `kept` keeps nothing.
    void beginTransparencyLayer(const Rect& bounds, KeptShadow* kept);
    void endTransparencyLayer();

    // --- Text: one run of glyphs of `font` (laid out by Qt, at its size in user units) filled
    // in the fill colour at their baseline origins (user space, y down). On a PDF or PostScript
    // target the glyphs are shown with the font's file, embedded as a subset, so that the text
    // stays text there, also in a layer and under a shadow (cast by the glyphs in a pass of its
    // own beneath them). False when nothing was drawn (another target, a font no installed file
    // holds): the caller fills the glyphs' outlines instead. `text`, when known, is what the
    // glyphs show (in logical order; `rightToLeft` when the glyphs run the other way), which the
    // output keeps as their text (a ligature's letters, not the ligature). In a PDF, glyphs in
    // a fill colour of alpha 0 are written too, painting nothing, so that their words are found.
    bool showGlyphs(const QRawFont& font, std::span<const quint32> glyphs,
                    std::span<const QPointF> positions, const QString& text = {},
                    bool rightToLeft = false);

    // Device pixels, for a bitmap kept of the same pixels as the target (a view's drawing in
    // parts): sets every pixel within the clip to `image`'s pixel at the same place, its top left
    // on the target's, replacing what was there (`replace`) or composited over it; no transform,
    // alpha, blend mode or shadow applies. A null image draws nothing.
    void paintDevicePixels(const Image& image, bool replace);
    // Makes every pixel within the clip fully transparent.
    void clearDevicePixels();

    // Draws `image` scaled into `rect` (user space; the image's top row at the rect's max y
    // when the transform is y-up, as the platform does). A null image draws nothing.
    void drawImage(const Rect& rect, const Image& image);
    // Draws what `surface` holds, pixels or recorded vectors, scaled into `rect` as drawImage
    // does: its `width` x `height` device units (rows top down) cover the rect, with the
    // context's clip, alpha, blend mode and shadow. A recording (or a surface made similar to a
    // PDF or PostScript target) stays vectors in such a target. A null or failed surface, an
    // extent that is not positive and finite, or a non-finite rect draws nothing.
    void drawSurface(const Rect& rect, cairo_surface_t* surface, double width, double height);
    // Draws the `width` x `height` image that `make` gives as drawImage does. A PDF or PostScript
    // target calls `make` only when it writes the page, on the thread that writes it, and holds
    // none of its pixels between pictures; a PDF whose pictures are written afterwards
    // (PdfSurface::writePicturesAfterwards) calls it on another thread, at any time from now
    // until the document is stacked. `make` must then read only what it owns or what stays
    // unchanged until then. Every other target, and a shadow, calls it at once.
    void drawImageWhenWritten(const Rect& rect, int width, int height,
                              const std::function<Image()>& make);
    // Lets go of the pixel surfaces drawn into a vector target, which the context holds until
    // their page is written: cairo copies a drawn surface that goes away before that.
    void releaseDrawnPixels() { _drawnPixels.clear(); }
    // The same, handed to whoever keeps the recording that shows them.
    std::vector<CairoSurfaceHandle> takeDrawnPixels() { return std::exchange(_drawnPixels, {}); }
    // Ends every layer and saved state (see unwind), then draws on into `target`, a surface of
    // the same device space, with the transform the context has: the next page of a recording.
    void continueOnSurface(cairo_surface_t* target);

private:
    struct State {
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        double alpha = 1.0;
        BlendMode blendMode = BlendMode::Normal;
        double lineWidth = 1.0; // 0 means a hairline
        LineCap lineCap = LineCap::Butt;
        LineJoin lineJoin = LineJoin::Miter;
        double miterLimit = PlatformPath::DefaultMiterLimit;
        std::vector<double> dash; // empty for solid, else a valid dash
        double dashPhase = 0.0;
        bool hasShadow = false;
        Size shadowOffset;
        double shadowBlur = 0.0;
        Color shadowColor;
        bool cairoSaved = false; // cairo's state was saved for this level (see saveCairoState)
        // The transform before this level changed it without saving cairo's state, to set back.
        std::optional<AffineTransform> transformBefore;
    };
    // A box in device pixels; empty when x1 <= x0 or y1 <= y0.
    struct DeviceBox {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        void unite(const DeviceBox& other);
    };
    struct Layer {
        size_t stateDepth = 0; // _states.size() just inside the layer
        // What the layer's drawing covers so far: its shadow is computed over this box only.
        DeviceBox inked{INFINITY, INFINITY, -INFINITY, -INFINITY};
        // The context drawn into before, when the layer has a surface of its own (see
        // redirectToShadowLayer); null for one of cairo's groups.
        CairoContextHandle parent;
        // Where its shadow is kept, when its surface holds the whole of its bounds.
        KeptShadow* kept = nullptr;
    };

    // What an emitted path is for: an area (fill, clip) or an outline to stroke.
    enum class PathUse { Area, Outline };

    State& state() { return _states.back(); }
    // Sets cairo's transform for the current level, to be set back when the level ends.
    void setLevelTransform(const AffineTransform& transform);
    // Saves cairo's clip and antialiasing (and transform) for the current level before it
    // changes one of them; restoring the level restores them. A transform changed alone is set
    // back instead (State::transformBefore).
    void saveCairoState();
    void popState();
    const State& state() const { return _states.back(); }
    void setSourceColor(const Color& color, double alpha);
    void applyOperator();
    // Gives `cr` this context's pen: cap, join, miter limit, dash and (unless a hairline) width.
    void applyPen(cairo_t* cr) const;
    void fillCurrentPath(WindingRule rule);
    void strokeCurrentPath();
    void clipCurrentPath(WindingRule rule);
    // The same for the path cairo holds already; a fill may leave it there (see _heldPathId).
    void fillEmittedPath(WindingRule rule, bool keepPath = false);
    void strokeEmittedPath();
    void clipEmittedPath(WindingRule rule);
    // Paints `pattern` over the clip with the current alpha, blend mode and shadow; `drawn`
    // bounds what the pattern covers.
    void paintSourceClipped(cairo_pattern_t* pattern, const DeviceBox& drawn);
    // Paints `pattern` over the clip with the current alpha and blend mode, casting no shadow.
    void paintSource(cairo_pattern_t* pattern);
    // Holds `surface` until releaseDrawnPixels when it holds pixels drawn into a vector target.
    void keepDrawnPixels(cairo_surface_t* surface);
    // A pattern showing `surface` (width x height, rows top down) in `rect`, or null when the
    // mapping is beyond what cairo can draw.
    CairoPatternHandle surfacePattern(const Rect& rect, cairo_surface_t* surface, double width,
                                      double height) const;
    // Maps `pattern` (width x height, rows top down) onto `rect`, smoothed and, when it holds
    // `pixels`, padded as this target wants; false when the mapping is beyond what cairo can draw.
    bool placePattern(cairo_pattern_t* pattern, const Rect& rect, double width, double height,
                      bool pixels) const;
    // False when an image of width x height pixels drawn into `rect` would show nothing.
    bool drawableImageRect(const Rect& rect, double width, double height) const;
    // True when `user` lies within 1e9 device pixels of the origin (as a point), or, when not
    // `asPoint`, when its x as a length in user space is under 1e9 device pixels.
    bool withinDevice(PointD user, bool asPoint = true) const;
    // False when cairo could not rasterise a gradient whose largest coordinate is `extent` under
    // the current transform and clip; drawing it would break the context for good.
    bool gradientFitsRasteriser(double extent) const;
    // Records drawing over `box` in the innermost open layer.
    void noteInk(const DeviceBox& box);
    // Takes the gradient `pattern`, gives it the stops and extends and paints it.
    void drawGradient(CairoPatternHandle pattern, std::span<const GradientStop> stops,
                      bool extendStart, bool extendEnd);

    // Path (GraphicsContextPath.cpp).
    // Hands `_path` to cairo as its current path and empties it.
    void emitPath(PathUse use);
    // Makes `path` cairo's current path (emptying `_path`); false, with nothing changed, when
    // it does not fit the device under the current transform.
    bool emitDrawablePath(const DrawablePath& path);
    // drawPlainPath within a PlainPathRun: false, with nothing drawn, for a drawing that must
    // be drawn under its transform (one that stretches or shears the pen, or leaves the device).
    bool drawMappedPlainPath(const PlainPathDrawing& drawing);
    // False when the line width in device pixels is beyond what cairo can stroke.
    bool penFitsDevice() const;

    // Shadows (GraphicsContextShadow.cpp).
    bool shadowActive() const;
    DeviceBox userBoxToDevice(double x0, double y0, double x1, double y1) const;
    DeviceBox clipDeviceBox() const;
    // How far the current shadow falls from what casts it, in device units: its offset (y down)
    // and the blur's spread beyond it.
    struct ShadowReach {
        double dx = 0.0, dy = 0.0, sigma = 0.0, margin = 0.0;
    };
    ShadowReach shadowReach() const;
    // The device box beyond the clip whose drawing can cast the current shadow into it.
    DeviceBox shadowCasterBox() const;
    void beginLayer(const std::optional<DeviceBox>& within, KeptShadow* kept = nullptr);
    // Sends the drawing to a surface of its own covering shadowCasterBox() (and no more than
    // `within`; all of `within` when `whole`) and answers the context drawn into before; null
    // (nothing changed) for a vector target or a box too large.
    CairoContextHandle redirectToShadowLayer(const std::optional<DeviceBox>& within,
                                             bool whole = false);
    // True when a layer over `within` can have its shadow kept (see beginTransparencyLayer).
    bool keepsShadowOf(const std::optional<DeviceBox>& within) const;
    // Paints the layer that `layer` holds whole, as paintSourceClipped would, its shadow
    // taken from `kept` or made there.
    void paintLayerWithKeptShadow(cairo_surface_t* layer, cairo_pattern_t* pattern,
                                  const DeviceBox& drawn, KeptShadow& kept);
    // Draws the current shadow of what `drawMask` draws into an alpha surface (given a
    // context with this context's user transform), for a drawing inside `box`.
    void drawShadow(const DeviceBox& box, const std::function<void(cairo_t*)>& drawMask);
    // Paints the current shadow's colour through the A8 `mask`, its top left corner at (x, y)
    // in device units.
    void compositeShadowMask(cairo_surface_t* mask, double x, double y);

    static thread_local GraphicsContext* _current;

    CairoContextHandle _cr;
    bool _drawingToScreen = false;
    // The path being built, in device space (points are mapped when added, as on the
    // platform); cairo receives it only when it is filled, stroked or clipped.
    PlatformPath _path;
    // The drawable path a fill left as cairo's current path, mapped by the transform still
    // current, or 0: a stroke of the same path that follows (an element's outline after its
    // fill) hands cairo nothing again, as a fill-preserve does. Anything else that touches
    // cairo's path, the transform or the state stack forgets it.
    uint64_t _heldPathId = 0;
    uint64_t _drawCount = 0;
    // Pixel surfaces drawn into a vector target (see releaseDrawnPixels).
    std::vector<CairoSurfaceHandle> _drawnPixels;
    // Within a PlainPathRun: the transform its plain drawings are placed by (cairo's own is
    // the identity meanwhile).
    std::optional<AffineTransform> _plainRun;
    std::vector<State> _states;
    std::vector<Layer> _layers;
};

// Makes a context the current one while it lives, then restores the one before.
class GraphicsContext::CurrentContextScope {
public:
    explicit CurrentContextScope(GraphicsContext* context) : _previous(_current) {
        _current = context;
    }
    ~CurrentContextScope() { _current = _previous; }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    GraphicsContext* _previous;
};

} // namespace pf
