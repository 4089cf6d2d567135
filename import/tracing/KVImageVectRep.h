// KVImageVectRep: one layer of a bitmap trace: its 1-bit bitmap, colour and traced outlines.
#pragma once

#include "import/tracing/TraceBitmap.h"

#include "geometry/KVBezierPath.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Size.h"

#include <QVariantMap>

#include <optional>

struct potrace_path_s;

// The bitmap is filled by whoever made the layer; the outlines are traced from it on the first
// vectorPath() and kept until a tracing parameter changes. Layers are moved, never copied.
class KVImageVectRep {
public:
    // The tracing library's parameters.
    struct TracingParameters {
        int turdSize = 2;   // speckles of at most this area (pixels) are dropped
        int turnPolicy = 4; // how ambiguous turns resolve; 4 is "minority"
        double alphaMax = 1.0;
        bool optimizeCurve = true;
        double optimizeTolerance = 0.2;
    };
    // Keys of the tracing-parameter dictionary.
    static constexpr const char* TurdSizeKey = "KVTracingParamT";
    static constexpr const char* TurnPolicyKey = "KVTracingParamP";
    static constexpr const char* AlphaMaxKey = "KVTracingParamA";
    static constexpr const char* OptimizeCurveKey = "KVTracingParamO";
    static constexpr const char* OptimizeToleranceKey = "KVTracingParamOptTolerance";

    // A layer with a clear bitmap of (int)width x (int)height pixels, or with none when that
    // size is negative, too large or cannot be allocated. Parameters are the library's defaults
    // with a turd size of 6.
    KVImageVectRep(pf::Size imageSize, unsigned pixelValue, unsigned levels);
    // A layer without a bitmap: it holds no pixel and its path is nil.
    KVImageVectRep(unsigned pixelValue, unsigned levels);

    KVImageVectRep(KVImageVectRep&&) noexcept;
    KVImageVectRep& operator=(KVImageVectRep&&) noexcept;
    KVImageVectRep(const KVImageVectRep&) = delete;
    KVImageVectRep& operator=(const KVImageVectRep&) = delete;
    ~KVImageVectRep();

    // The bitmap the caller writes pixels into, or null.
    pw::TraceBitmap* bitmap() { return _bits ? &*_bits : nullptr; }
    const pw::TraceBitmap* bitmap() const { return _bits ? &*_bits : nullptr; }

    // The traced outlines, even-odd, holes reversed, in the bitmap's pixel coordinates (y up)
    // mapped by the outline transform. The same path until a parameter changes (later writes to
    // the bitmap are not seen until then). Nil without a bitmap or when the trace fails or
    // finds nothing (a later call traces again). The pointer lives as long as the layer and
    // its parameters.
    const KVBezierPath* vectorPath();
    // The same outlines moved out to a caller done with them, or nothing where vectorPath() gives
    // nil; the next vectorPath() traces again.
    std::optional<KVBezierPath> takeVectorPath();

    // Maps the traced coordinates (pixels, y up, from the bitmap's bottom-left corner) onto the
    // space the outlines are wanted in; identity unless set. Drops the traced outlines.
    void setOutlineTransform(const pf::AffineTransform& transform);
    const pf::AffineTransform& outlineTransform() const { return _outlineTransform; }

    unsigned levels() const { return _levels; }
    unsigned pixelValue() const { return _pixelValue; }

    // The colour given, or else a grey of pixelValue / levels (black for levels 0), alpha 1.
    pf::Color colour() const;
    void setColour(const pf::Color& colour) { _colour = colour; }

    // Each setter changes its parameter and drops the traced outlines.
    void setTurdSize(int turdSize);
    void setTurnPolicy(int turnPolicy);
    void setAlphaMax(double alphaMax);
    void setOptimizeCurve(bool optimizeCurve);
    void setOptimizeTolerance(double optimizeTolerance);
    int turdSize() const { return _mytrPrms.turdSize; }
    int turnPolicy() const { return _mytrPrms.turnPolicy; }
    double alphaMax() const { return _mytrPrms.alphaMax; }
    bool optimizeCurve() const { return _mytrPrms.optimizeCurve; }
    double optimizeTolerance() const { return _mytrPrms.optimizeTolerance; }

    // With a dictionary, each key present (in the order of the keys above) calls its setter;
    // absent keys leave their parameter alone. With null, the parameters go back to the defaults
    // with a turd size of 6 and the traced outlines are dropped.
    void setTracingParameters(const QVariantMap* parameters);
    // All five parameters under their keys.
    QVariantMap tracingParameters() const;

private:
    static TracingParameters defaultParameters();
    // Appends one traced path to `traced` as a closed subpath, reversed when it is a hole;
    // nothing without segments.
    void appendTracePath(KVBezierPath& traced, const potrace_path_s& path) const;

    std::optional<pw::TraceBitmap> _bits;
    unsigned _levels = 0;
    unsigned _pixelValue = 0;
    TracingParameters _mytrPrms;
    std::optional<KVBezierPath> _vectorData; // dropped by every parameter change
    std::optional<pf::Color> _colour;
    pf::AffineTransform _outlineTransform;
};
