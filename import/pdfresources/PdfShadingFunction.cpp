// One-input PDF functions: sampled (type 0), exponential (type 2), stitching (type 3) and
// PostScript calculator (type 4).
#include "import/pdfresources/PdfShadingFunction.h"

#include "import/pdf/PdfStreamData.h"

#include <algorithm>
#include <cmath>

namespace pw {

// One unusable item refuses the whole array, so positions never shift. An empty array gives an
// empty list, not nothing, so callers must check the size before they index.
std::optional<std::vector<double>> finiteNumbers(QPDFObjectHandle array) {
    if (!array.isArray())
        return std::nullopt;
    std::vector<double> values;
    for (QPDFObjectHandle item : array.getArrayAsVector()) {
        double value = 0;
        if (!item.getValueAsNumber(value) || !std::isfinite(value))
            return std::nullopt;
        values.push_back(value);
    }
    return values;
}

// Anything that is not a stream comes back unchanged, even a null or a number, so callers must
// still test for a dictionary.
QPDFObjectHandle dictionaryOf(QPDFObjectHandle object) {
    return object.isStream() ? object.getDict() : object;
}

namespace {

// `t` in [from, to] mapped linearly onto [onto0, onto1]; the start of it for an empty range.
double interpolated(double t, double from, double to, double onto0, double onto1) {
    // Example: 3 in [2, 4] mapped onto [0, 10] gives 0 + 1 * 10 / 2 = 5. An input outside the
    // range is not clipped but carried on along the same line.
    if (!(to != from))
        return onto0;
    return onto0 + (t - from) * (onto1 - onto0) / (to - from);
}

// Whether each pair of `values` (or the values' whole extent) spans a finite distance: beyond,
// the arithmetic of an interpolation gives no number.
bool pairsSpanFinitely(const std::vector<double>& values) {
    // Two finite numbers can still be infinitely far apart: -1.7e308 and 1.7e308 overflow when
    // subtracted. A value left over at the end of an odd list is not looked at.
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        if (!std::isfinite(values[i + 1] - values[i]))
            return false;
    return true;
}

// The distance between the lowest and highest value bounds that of every pair. The empty test has
// to come first, because the iterators of an empty list must not be read.
bool spansFinitely(const std::vector<double>& values) {
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    return values.empty() || std::isfinite(*highest - *lowest);
}

// The unsigned big-endian value of `bits` bits starting at bit `offset`.
double sampleBits(const std::string& data, size_t offset, int bits) {
    // Samples may cross byte borders. In the bytes 0xAB 0xCD, 8 bits from offset 4 give 0xBC, or
    // 188. The data must reach past the last bit asked for, which readSampled checks beforehand.
    // Up to 32 bits fit a double exactly.
    unsigned long long value = 0;
    for (int i = 0; i < bits; ++i) {
        const size_t bit = offset + size_t(i);
        const auto byte = static_cast<unsigned char>(data[bit / 8]);
        value = (value << 1) | ((byte >> (7 - bit % 8)) & 1u);
    }
    return double(value);
}

} // namespace

std::optional<PdfShadingFunction> PdfShadingFunction::read(QPDFObjectHandle function) {
    if (!function.isArray())
        return readOne(function, 0);
    // An array gives one colour component per function, so it may hold one to four of them.
    PdfShadingFunction joined;
    joined._kind = Kind::Joined;
    if (function.getArrayNItems() == 0 || function.getArrayNItems() > 4)
        return std::nullopt;
    for (QPDFObjectHandle item : function.getArrayAsVector()) {
        std::optional<PdfShadingFunction> piece = readOne(item, 0);
        // A trial evaluation shows that the piece has an output, since at() takes the front of
        // each piece's result without looking.
        if (!piece || piece->at(piece->_domainStart).empty())
            return std::nullopt;
        joined._pieces.push_back(std::move(*piece));
    }
    joined._domainStart = joined._pieces.front()._domainStart;
    joined._domainEnd = joined._pieces.front()._domainEnd;
    return joined;
}

// The depth is 0 for a function named by the shading and grows by one for each stitching level.
// The limit also ends the recursion for a function that lists itself among its pieces.
std::optional<PdfShadingFunction> PdfShadingFunction::readOne(QPDFObjectHandle function,
                                                              int depth) {
    QPDFObjectHandle dictionary = dictionaryOf(function);
    if (!dictionary.isDictionary() || depth > MaxDepth)
        return std::nullopt;
    QPDFObjectHandle type = dictionary.getKey("/FunctionType");
    std::optional<std::vector<double>> domain = finiteNumbers(dictionary.getKey("/Domain"));
    // Only the first pair of the domain is used. It must not be reversed, because at() hands it to
    // std::clamp, which needs ordered bounds; a domain of a single point is allowed.
    if (!type.isInteger() || !domain || domain->size() < 2 || !((*domain)[0] <= (*domain)[1]) ||
        !pairsSpanFinitely(*domain))
        return std::nullopt;
    switch (type.getIntValue()) {
    case 0:
        // The samples are the stream's data, so a plain dictionary has nothing to read.
        return function.isStream() ? readSampled(function, std::move(*domain)) : std::nullopt;
    case 2:
        return readExponential(dictionary, std::move(*domain));
    case 3:
        return readStitching(dictionary, std::move(*domain), depth);
    case 4:
        return readCalculator(function);
    default:
        return std::nullopt;
    }
}

std::optional<PdfShadingFunction> PdfShadingFunction::readCalculator(QPDFObjectHandle stream) {
    pf::Result<PdfCalculatorFunction> calculator = PdfCalculatorFunction::read(stream);
    if (!calculator || calculator->inputs() != 1)
        return std::nullopt;
    PdfShadingFunction function;
    function._kind = Kind::Calculator;
    // readOne has already accepted this domain, so the optional holds a value with at least two
    // numbers.
    const std::vector<double> domain = *finiteNumbers(stream.getDict().getKey("/Domain"));
    function._domainStart = domain[0];
    function._domainEnd = domain[1];
    function._calculator = std::make_shared<const PdfCalculatorFunction>(std::move(*calculator));
    return function;
}

std::optional<PdfShadingFunction> PdfShadingFunction::readExponential(QPDFObjectHandle dictionary,
                                                                      std::vector<double> domain) {
    PdfShadingFunction function;
    function._kind = Kind::Exponential;
    function._domainStart = domain[0];
    function._domainEnd = domain[1];
    // A missing or malformed C0 or C1 takes its default of one number, giving a single output that
    // runs from 0 to 1. If only one of them is given, it must also have one number, or the size
    // check below refuses the function.
    function._c0 = finiteNumbers(dictionary.getKey("/C0")).value_or(std::vector<double>{0.0});
    function._c1 = finiteNumbers(dictionary.getKey("/C1")).value_or(std::vector<double>{1.0});
    // Without a number for N the exponent keeps its initial value of 1, a straight blend.
    dictionary.getKey("/N").getValueAsNumber(function._exponent);
    if (function._c0.size() != function._c1.size() || function._c0.empty() ||
        !std::isfinite(function._exponent))
        return std::nullopt;
    return function;
}

std::optional<PdfShadingFunction> PdfShadingFunction::readStitching(QPDFObjectHandle dictionary,
                                                                    std::vector<double> domain,
                                                                    int depth) {
    PdfShadingFunction function;
    function._kind = Kind::Stitching;
    function._domainStart = domain[0];
    function._domainEnd = domain[1];
    QPDFObjectHandle pieces = dictionary.getKey("/Functions");
    // The count is checked before anything is read, and an empty list is refused because count - 1
    // below would wrap around.
    if (!pieces.isArray() || pieces.getArrayNItems() == 0 || pieces.getArrayNItems() > MaxPieces)
        return std::nullopt;
    const size_t count = size_t(pieces.getArrayNItems());
    // Without bounds the list is empty, which is right for a single piece. A missing encoding is
    // always refused by the size check, since there is at least one piece.
    function._bounds = finiteNumbers(dictionary.getKey("/Bounds")).value_or(std::vector<double>{});
    function._encode = finiteNumbers(dictionary.getKey("/Encode")).value_or(std::vector<double>{});
    // The bounds and the domain's ends are checked together, so the width of whatever interval
    // stitchedAt picks is finite.
    std::vector<double> ends = function._bounds;
    ends.insert(ends.end(), {domain[0], domain[1]});
    // Three pieces need two bounds and six encoding numbers. The bounds must rise, or stitchedAt
    // would stop at the wrong piece; equal ones are allowed.
    if (function._bounds.size() != count - 1 || function._encode.size() != 2 * count ||
        !std::is_sorted(function._bounds.begin(), function._bounds.end()) ||
        !pairsSpanFinitely(function._encode) || !spansFinitely(ends))
        return std::nullopt;
    size_t outputs = 0;
    for (QPDFObjectHandle item : pieces.getArrayAsVector()) {
        std::optional<PdfShadingFunction> piece = readOne(item, depth + 1);
        if (!piece)
            return std::nullopt;
        // A piece does not state its number of outputs, so it is evaluated once to find out.
        // Pieces that disagree are refused, because the number of colour components would then
        // change along the gradient.
        const size_t size = piece->at(piece->_domainStart).size();
        if (outputs != 0 && size != outputs)
            return std::nullopt;
        outputs = size;
        function._pieces.push_back(std::move(*piece));
    }
    return function;
}

std::optional<PdfShadingFunction> PdfShadingFunction::readSampled(QPDFObjectHandle stream,
                                                                  std::vector<double> domain) {
    QPDFObjectHandle dictionary = stream.getDict();
    const std::optional<std::vector<double>> size = finiteNumbers(dictionary.getKey("/Size"));
    const std::optional<std::vector<double>> range = finiteNumbers(dictionary.getKey("/Range"));
    QPDFObjectHandle bitsObject = dictionary.getKey("/BitsPerSample");
    // One input means one entry in Size. Range holds a pair for each output, so six numbers mean
    // three outputs.
    if (!size || size->size() != 1 || !range || range->size() < 2 || range->size() % 2 != 0 ||
        !bitsObject.isInteger())
        return std::nullopt;
    const long long bits = bitsObject.getIntValue();
    const double samples = (*size)[0];
    const size_t outputs = range->size() / 2;
    // The size is still a double here, so a huge number from the file is compared with the limit
    // before it is converted to an integer. The limit covers samples times outputs. At least one
    // sample is needed because sampledAt subtracts one from the count.
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 12 && bits != 16 &&
         bits != 24 && bits != 32) ||
        !(samples >= 1) || samples * double(outputs) > MaxSamples || samples != std::floor(samples))
        return std::nullopt;
    // By default the domain is spread over the sample indexes, from 0 to samples - 1, and the
    // values are decoded onto the range.
    const std::vector<double> encode =
        finiteNumbers(dictionary.getKey("/Encode")).value_or(std::vector<double>{0.0, samples - 1});
    const std::vector<double> decode = finiteNumbers(dictionary.getKey("/Decode")).value_or(*range);
    if (encode.size() != 2 || decode.size() != range->size() || !pairsSpanFinitely(encode) ||
        !pairsSpanFinitely(decode))
        return std::nullopt;
    const size_t count = size_t(samples) * outputs;
    // Samples are packed without gaps and the total is rounded up to whole bytes: 9 values of 4
    // bits are 36 bits, so 5 bytes.
    const size_t bytes = (count * size_t(bits) + 7) / 8;
    const PdfStreamData decoded = PdfStreamData::decoded(stream, int64_t(bytes));
    const std::string& data = decoded.bytes;
    // Short data is refused as a whole, since sampleBits does not check its position.
    if (data.size() < bytes)
        return std::nullopt;
    PdfShadingFunction function;
    function._kind = Kind::Sampled;
    function._domainStart = domain[0];
    function._domainEnd = domain[1];
    function._outputs = int(outputs);
    function._encodeStart = encode[0];
    function._encodeEnd = encode[1];
    // The largest raw value, 255 for 8 bits. Computing it as a double also works for 32 bits,
    // where shifting an int would overflow.
    const double largest = std::ldexp(1.0, int(bits)) - 1.0;
    function._samples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // The outputs of one sample lie side by side, so output k of sample s is at s * outputs +
        // k, the layout sampledAt reads. With 8 bits and a decoding of 0 to 1, a raw 51 becomes 51
        // / 255 = 0.2.
        const size_t k = i % outputs;
        const double raw = sampleBits(data, i * size_t(bits), int(bits));
        const double value = interpolated(raw, 0.0, largest, decode[2 * k], decode[2 * k + 1]);
        // The pair is put in order first because a reversed range would break std::clamp.
        function._samples.push_back(std::clamp(value,
                                               std::min((*range)[2 * k], (*range)[2 * k + 1]),
                                               std::max((*range)[2 * k], (*range)[2 * k + 1])));
    }
    return function;
}

std::vector<double> PdfShadingFunction::at(double t, bool fromBelow) const {
    const double x = std::clamp(t, _domainStart, _domainEnd);
    switch (_kind) {
    case Kind::Sampled:
        return sampledAt(x);
    case Kind::Exponential: {
        // With C0 = 0, C1 = 1 and N = 2, the input 0.5 gives 0.25.
        const double factor = _exponent == 1.0 ? x : std::pow(x, _exponent);
        std::vector<double> out;
        for (size_t i = 0; i < _c0.size(); ++i)
            out.push_back(_c0[i] + factor * (_c1[i] - _c0[i]));
        return out;
    }
    case Kind::Stitching:
        return stitchedAt(x, fromBelow);
    case Kind::Calculator: {
        const double input[] = {x};
        // The zeros keep the number of outputs right, so colorOf still accepts the result.
        return _calculator->evaluate(input).valueOr(
            std::vector<double>(_calculator->outputs(), 0.0));
    }
    case Kind::Joined: {
        std::vector<double> out;
        // The original t is passed on, not x, so each function clips to its own domain rather than
        // to that of the first one.
        for (const PdfShadingFunction& piece : _pieces)
            out.push_back(piece.at(t, fromBelow).front());
        return out;
    }
    }
    return {};
}

// Example: samples 0, 0.2 and 1 over the domain 0 to 1, encoded onto 0 to 2. The input 0.75 is
// encoded as 1.5, halfway between the second and third sample, and gives 0.2 + 0.5 * 0.8 = 0.6.
std::vector<double> PdfShadingFunction::sampledAt(double x) const {
    const size_t count = _samples.size() / size_t(_outputs);
    const double encoded = interpolated(x, _domainStart, _domainEnd, _encodeStart, _encodeEnd);
    // The index comes from the file's numbers: no number at all takes the first sample.
    const double e = std::isnan(encoded) ? 0.0 : std::clamp(encoded, 0.0, double(count - 1));
    const size_t low = size_t(std::floor(e));
    // At the last sample both neighbours are the same one, so nothing is read past the end.
    const size_t high = std::min(low + 1, count - 1);
    const double fraction = e - double(low);
    std::vector<double> out;
    for (size_t k = 0; k < size_t(_outputs); ++k) {
        const double a = _samples[low * size_t(_outputs) + k];
        const double b = _samples[high * size_t(_outputs) + k];
        out.push_back(a + fraction * (b - a));
    }
    return out;
}

// Piece i covers [bound i-1, bound i) with the domain's ends outside the bounds; the last
// piece also takes the domain's end.
std::vector<double> PdfShadingFunction::stitchedAt(double x, bool fromBelow) const {
    // With one bound at 0.5, the input 0.5 belongs to piece 0 from below and to piece 1 otherwise.
    // With two equal bounds at 0.5, it goes to piece 0 or straight to piece 2, so the empty piece
    // between them is passed over.
    size_t piece = 0;
    while (piece < _bounds.size() && (fromBelow ? x > _bounds[piece] : x >= _bounds[piece]))
        ++piece;
    const double low = piece == 0 ? _domainStart : _bounds[piece - 1];
    const double high = piece == _bounds.size() ? _domainEnd : _bounds[piece];
    // The encoding pair may fall, such as 1 to 0, which runs the piece backwards.
    const double encoded = interpolated(x, low, high, _encode[2 * piece], _encode[2 * piece + 1]);
    return _pieces[piece].at(encoded, fromBelow);
}

std::vector<double> PdfShadingFunction::breaks(double first, double last) const {
    std::vector<double> inner;
    if (_kind == Kind::Stitching) {
        // The two ends may come in either order, hence min and max. A bound that lies on an end is
        // left out, since no piece changes inside the interval there.
        for (double bound : _bounds)
            if (bound > std::min(first, last) && bound < std::max(first, last))
                inner.push_back(bound);
    } else if (_kind == Kind::Joined) {
        for (const PdfShadingFunction& piece : _pieces) {
            const std::vector<double> more = piece.breaks(first, last);
            inner.insert(inner.end(), more.begin(), more.end());
        }
        // The lists of the components are merged into rising order. A bound shared by several
        // components stays in more than once, which only adds equal stops that pruned drops.
        std::sort(inner.begin(), inner.end());
    }
    return inner;
}

} // namespace pw
