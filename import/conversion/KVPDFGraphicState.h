// KVPDFGraphicState: the graphics state of the PDF content-stream importer.
#pragma once

#include "import/conversion/SharedOptional.h"
#include "import/pdf/PdfGradient.h"
#include "import/pdfresources/PdfAttributedString.h"
#include "import/pdfresources/PdfColor.h"
#include "import/pdfresources/PdfColorSpace.h"
#include "import/pdfresources/PdfFont.h"
#include "import/pdf/PdfParameterDictionary.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/DeflatedImage.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Size.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The live state of a scan, and the snapshot every recorded operation carries. The current path
// is kept in user space, as the content stream gives it; the current transformation matrix
// (CTM) maps user space to page space (PDF's y-up page, origin at the media box's corner) and
// is applied only when a path is used. Clipping paths are kept in page space.
//
// A value: a copy has its own path, matrices and colours, so later changes to the live state
// never reach a snapshot. Copies share only what never changes: the clipping paths once added,
// the parameter set, the text and gradients once set, profiles, font faces and image pixels
// (copied on write). A state holds at most MaxClippingPaths clipping paths.
namespace pw {
struct PdfSoftMask;
}

class KVPDFGraphicState {
public:
    static constexpr int MaxClippingPaths = 32;
    // Two points of compared paths are the same when they lie closer than this.
    static constexpr float SamePointDistance = 0.01f;

    using ClippingPaths = std::vector<std::shared_ptr<const pf::PlatformPath>>;

    // What `appendClipping` did with a path.
    enum class ClippingOutcome {
        Added,
        PageRectangle, // the path is the page rectangle: no clip needed
        RepeatsLast,   // the same clip as the last one in page space: not added again
        OverLimit,     // the state already holds MaxClippingPaths: ignored
    };

    // Identity CTM, no text matrices, line width 1, cap and join 0, miter limit 10, no dash,
    // black in device grey for fill and stroke, an empty path, no parameters, no text, no
    // font, size 0, no clipping paths, a size hint of 0 x 0, no image, leading 0, text filled.
    KVPDFGraphicState() = default;

    // Debugging text naming the path, the fill and stroke colours.
    QString description() const;

    // --- Transforms. ---
    const pf::AffineTransform& currentMatrix() const { return _currentMatrix; }
    void setCurrentMatrix(const pf::AffineTransform& matrix) { _currentMatrix = matrix; }
    // The CTM becomes "first the CTM, then `transform`".
    void appendTransform(const pf::AffineTransform& transform);
    // The CTM becomes "first `transform`, then the CTM": the order in which PDF's `cm` composes.
    void prependTransform(const pf::AffineTransform& transform);

    // None until a text object begins.
    const std::optional<pf::AffineTransform>& textMatrix() const { return _textMatrix; }
    void setTextMatrix(const std::optional<pf::AffineTransform>& matrix) { _textMatrix = matrix; }
    // Moves the text matrix by (tx, ty) in text space; nothing when there is none.
    void translateTextMatrix(double tx, double ty);
    const std::optional<pf::AffineTransform>& textLineMatrix() const { return _textLineMatrix; }
    void setTextLineMatrix(const std::optional<pf::AffineTransform>& matrix) {
        _textLineMatrix = matrix;
    }

    // --- Line style: values as the PDF operands give them. ---
    float lineWidth() const { return _lineWidth; }
    void setLineWidth(float width) { _lineWidth = width; }
    int lineCap() const { return _lineCap; }
    void setLineCap(int cap) { _lineCap = cap; }
    int lineJoin() const { return _lineJoin; }
    void setLineJoin(int join) { _lineJoin = join; }
    float mitterLimit() const { return _mitterLimit; }
    void setMitterLimit(float limit) { _mitterLimit = limit; }
    // Empty: no dash.
    const std::vector<float>& dashArray() const { return _dashArray; }
    void setDashArray(std::vector<float> dashes) { _dashArray = std::move(dashes); }
    float dashPhase() const { return _dashPhase; }
    void setDashPhase(float phase) { _dashPhase = phase; }

    // The outline of the stroke of the current path with this line style, in user space, to be
    // filled with the non-zero rule; empty for a hairline (width 0).
    pf::PlatformPath strokeOutline() const;

    // A form XObject paints with the state in force at its `Do` where it sets nothing itself:
    // this state takes `outer`'s colours, colour spaces, line style (width, cap, join, miter
    // limit, dash) and the text state it holds (render mode, leading, font name and size). The
    // CTM, clip and parameters are the merge's, the rest of the text state the store's
    // (KVPDFDatabase::inheritStateAtDo).
    void inheritPaintingState(const KVPDFGraphicState& outer);

    // --- Colours. ---
    const pw::PdfColorSpace& colorSpace() const { return _colorSpace; }
    void setColorSpace(const pw::PdfColorSpace& space) { _colorSpace = space; }
    const pw::PdfColor& color() const { return _color; }
    void setColor(const pw::PdfColor& color) { _color = color; }
    const pw::PdfColorSpace& strokeColorSpace() const { return _strokeColorSpace; }
    void setStrokeColorSpace(const pw::PdfColorSpace& space) { _strokeColorSpace = space; }
    const pw::PdfColor& strokeColor() const { return _strokeColor; }
    void setStrokeColor(const pw::PdfColor& color) { _strokeColor = color; }
    // A Type 3 glyph begun by `d1` is a stencil: the text's colours paint it, and the colour
    // operators of its procedure are ignored, as viewers ignore them.
    bool coloursFixed() const { return _coloursFixed; }
    void fixColours() { _coloursFixed = true; }

    // --- The current path, built in place by the path operators. ---
    pf::PlatformPath& bp() & { return _bp; }
    const pf::PlatformPath& bp() const& { return _bp; }
    pf::PlatformPath& bp() && = delete;
    void setBp(const pf::PlatformPath& path) { _bp = path; }

    // --- Graphics-state parameters ("ca", "CA", "BM", ...). ---
    const pw::PdfParameterDictionary& extGState() const;
    void setExtGState(const pw::PdfParameterDictionary& parameters);
    // Multiplies the fill colour's alpha by "ca" and the stroke colour's by "CA", for each key
    // the parameter set has. Applying twice multiplies twice: it is meant for snapshots.
    void applyCurrentExtGState();
    // The same with the alpha entries of another parameter set.
    void applyExtGStateAlpha(const pw::PdfParameterDictionary& parameters);
    // Every entry of `newState`, and each entry of `oldState` whose key `newState` lacks.
    static pw::PdfParameterDictionary combineExtGState(const pw::PdfParameterDictionary& oldState,
                                                       const pw::PdfParameterDictionary& newState);
    // The parameter set's "ca" (the alpha of painting operations other than strokes, images
    // included) as a number; 1 when absent.
    float imageTransparency() const;
    // The blend mode named by "BM": Normal for none, for "Normal" and for any name outside
    // Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight, HardLight,
    // Difference and Exclusion.
    pf::BlendMode blendMode() const;

    // --- Text. ---
    // The text of the last text-showing operator; none before the first.
    const std::optional<pw::PdfAttributedString>& attributedString() const {
        return _attributedString.get();
    }
    void setAttributedString(const pw::PdfAttributedString& text) { _attributedString.set(text); }
    // The platform font name of the current font; empty for none.
    const QString& fontName() const { return _fontName; }
    // Stores the name and looks the font up once, so the cost falls on the font change.
    void setFontName(const QString& name);
    float fontSize() const { return _fontSize; }
    void setFontSize(float size) { _fontSize = size; }
    // The size the font is shown at: |font size| times the height the text matrix gives a unit
    // square over its baseline (|determinant| / length of the mapped baseline unit; the
    // identity when there is no text matrix). A flip never makes it negative; a turn, a slant or
    // a horizontal stretch leaves it alone; a matrix without a baseline direction gives 0.
    double fontScale() const;
    // The font named by fontName() at fontScale(), or the system font at that size when the
    // platform has no such font (or there is no name).
    pw::PdfFont font() const;
    // `T*` moves the text line by (0, textLeading()).
    float textLeading() const { return _textLeading; }
    void setTextLeading(float leading) { _textLeading = leading; }
    // `Tr`: whether shown text is filled, stroked, both or neither (modes 0 to 3), and whether
    // it also clips what follows (4 to 7, the same four plus the clip).
    int textRenderMode() const { return _textRenderMode; }
    void setTextRenderMode(int mode) { _textRenderMode = mode; }
    bool textIsFilled() const { return _textRenderMode % 4 == 0 || _textRenderMode % 4 == 2; }
    bool textIsStroked() const { return _textRenderMode % 4 == 1 || _textRenderMode % 4 == 2; }
    bool textClips() const { return _textRenderMode >= 4; }

    // --- Clipping, in page space. ---
    // The path (in user space) mapped by the CTM and added last, unless it is the page
    // rectangle, repeats the last clip, or the state is full.
    ClippingOutcome appendClipping(const pf::PlatformPath& path);
    // Replaces the list by its first MaxClippingPaths paths; false when some were dropped.
    bool setClippingPathArray(ClippingPaths paths);
    // In the order they were set; empty for none.
    const ClippingPaths& clippingPaths() const { return _clippingPath; }

    // --- The page. ---
    // The media box's size.
    pf::Size sizeHints() const { return _sizeHint; }
    void setSizeHints(pf::Size size) { _sizeHint = size; }
    // True when `path` matches the rectangle path of origin (0, 0) and the size hint (move to
    // the origin, three lines counter-clockwise, close), as `re` with those numbers builds it.
    bool isPathSameAsHintRectangle(const pf::PlatformPath& path) const;
    // True when both paths have as many elements, each of the same kind with the points it
    // uses closer than SamePointDistance (the distance computed in double, rounded to float).
    static bool isBezierPath(const pf::PlatformPath& path, const pf::PlatformPath& sameAs);

    // --- The image of the last image XObject painted. ---
    // Its pixels: a reply carries them deflated, inflated here at each call.
    pf::Image image() const {
        return _image.isNull() && _deflatedImage ? _deflatedImage->inflated() : _image;
    }
    void setImage(const pf::Image& image) {
        _image = image;
        _deflatedImage.reset();
    }
    // The deflated form a reply carries, shared by the records that paint it; null otherwise.
    const std::shared_ptr<const pf::DeflatedImage>& deflatedImage() const { return _deflatedImage; }
    void setDeflatedImage(std::shared_ptr<const pf::DeflatedImage> image) {
        _image = pf::Image();
        _deflatedImage = std::move(image);
    }
    // Whether the image is smoothed where it is enlarged: an image of the page only when it
    // asks for it (/Interpolate true), a picture the import draws itself always.
    bool imageInterpolates() const { return _imageInterpolates; }
    void setImageInterpolates(bool smooth) { _imageInterpolates = smooth; }

    // --- A gradient the fill paints in place of its colour, in the store's page space. ---
    const std::optional<pw::PdfGradient>& fillGradient() const { return _fillGradient.get(); }
    void setFillGradient(std::optional<pw::PdfGradient> gradient) {
        _fillGradient.set(std::move(gradient));
    }
    // The shading pattern strokes paint with, in the store's page space. Strokes become fills
    // of their outlines while the page is scanned, so records never carry it.
    const std::optional<pw::PdfGradient>& strokeGradient() const { return _strokeGradient.get(); }
    void setStrokeGradient(std::optional<pw::PdfGradient> gradient) {
        _strokeGradient.set(std::move(gradient));
    }

    // --- The soft mask set by the parameter set, drawn out; none for no mask. ---
    const std::shared_ptr<const pw::PdfSoftMask>& softMask() const { return _softMask; }
    void setSoftMask(std::shared_ptr<const pw::PdfSoftMask> mask) { _softMask = std::move(mask); }

private:
    pf::AffineTransform _currentMatrix;
    std::optional<pf::AffineTransform> _textMatrix;
    std::optional<pf::AffineTransform> _textLineMatrix;
    float _lineWidth = 1.0f;
    int _lineCap = 0;
    int _lineJoin = 0;
    float _mitterLimit = 10.0f;
    std::vector<float> _dashArray;
    float _dashPhase = 0.0f;
    pw::PdfColorSpace _colorSpace;
    pw::PdfColor _color;
    pw::PdfColorSpace _strokeColorSpace;
    pw::PdfColor _strokeColor;
    pf::PlatformPath _bp;
    // Shared between copies and replaced, never changed in place; null for an empty set.
    std::shared_ptr<const pw::PdfParameterDictionary> _extGState;
    // The text and the gradients are shared: most records have none, and those that have
    // them take them from the state unchanged.
    pw::SharedOptional<pw::PdfAttributedString> _attributedString;
    QString _fontName;
    float _fontSize = 0.0f;
    ClippingPaths _clippingPath;
    pf::Size _sizeHint;
    pf::Image _image;
    std::shared_ptr<const pf::DeflatedImage> _deflatedImage;
    bool _imageInterpolates = true;
    float _textLeading = 0.0f;
    int _textRenderMode = 0; // 0 to 7
    bool _coloursFixed = false;
    std::shared_ptr<const pw::PdfSoftMask> _softMask; // shared, never changed
    pw::SharedOptional<pw::PdfGradient> _fillGradient;
    pw::SharedOptional<pw::PdfGradient> _strokeGradient;
};
