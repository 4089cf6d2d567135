// PdfShadingFunction: a one-input PDF function (sampled, exponential, stitching or PostScript
// calculator) read once and evaluated as often as a gradient's colours are needed.
#pragma once

#include "import/pdfresources/PdfCalculatorFunction.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <optional>
#include <vector>

namespace pw {

// The finite numbers of a PDF array; nothing for a non-array or any other item.
std::optional<std::vector<double>> finiteNumbers(QPDFObjectHandle array);
// A stream's dictionary, or the object itself.
QPDFObjectHandle dictionaryOf(QPDFObjectHandle object);

class PdfShadingFunction {
public:
    // Stitching functions nest; real files nest one level.
    static constexpr int MaxDepth = 4;
    // Bounds on what a file may ask for: pieces of a stitching function, samples of a sampled one.
    static constexpr int MaxPieces = 256;
    static constexpr int MaxSamples = 65536;

    // The function (a dictionary, or a stream for a sampled one), or an array of functions
    // with one output each whose outputs are joined; nothing for a kind not read or an
    // inconsistent one.
    static std::optional<PdfShadingFunction> read(QPDFObjectHandle function);

    // The outputs at `t`, clipped to the domain (a calculator program that fails gives zeros).
    // `fromBelow` takes a stitching function's
    // piece that ends at `t` rather than the one that starts there, for a hard edge.
    std::vector<double> at(double t, bool fromBelow = false) const;

    // The inputs in (first, last) where a stitching function changes piece: where the colour
    // may turn or jump.
    std::vector<double> breaks(double first, double last) const;

private:
    enum class Kind { Sampled, Exponential, Stitching, Joined, Calculator };

    static std::optional<PdfShadingFunction> readOne(QPDFObjectHandle function, int depth);
    static std::optional<PdfShadingFunction> readSampled(QPDFObjectHandle stream,
                                                         std::vector<double> domain);
    static std::optional<PdfShadingFunction> readExponential(QPDFObjectHandle dictionary,
                                                             std::vector<double> domain);
    static std::optional<PdfShadingFunction> readCalculator(QPDFObjectHandle stream);
    static std::optional<PdfShadingFunction> readStitching(QPDFObjectHandle dictionary,
                                                           std::vector<double> domain, int depth);
    std::vector<double> sampledAt(double t) const;
    std::vector<double> stitchedAt(double t, bool fromBelow) const;

    Kind _kind = Kind::Exponential;
    double _domainStart = 0.0;
    double _domainEnd = 1.0;
    // Exponential: C0, C1 and N.
    std::vector<double> _c0;
    std::vector<double> _c1;
    double _exponent = 1.0;
    // Stitching: the pieces, their inner bounds and their encodings (two per piece); joined:
    // the pieces alone.
    std::vector<PdfShadingFunction> _pieces;
    std::vector<double> _bounds;
    std::vector<double> _encode;
    // Sampled: the decoded samples, `_outputs` per sample, with the input's encoding.
    std::vector<double> _samples;
    int _outputs = 0;
    double _encodeStart = 0.0;
    double _encodeEnd = 0.0;
    // Calculator: the compiled program, shared by copies.
    std::shared_ptr<const PdfCalculatorFunction> _calculator;
};

} // namespace pw
