// Tiling patterns: reading a pattern's cell geometry, and filling a path with its cells.
#include "import/pdfresources/PdfTilingPattern.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "import/pdfresources/PdfShading.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

std::optional<double> finiteNumber(QPDFObjectHandle object) {
    double value = 0;
    if (!object.getValueAsNumber(value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <size_t N> std::optional<std::array<double, N>> finiteNumbers(QPDFObjectHandle array) {
    if (!array.isArray() || array.getArrayNItems() != int(N))
        return std::nullopt;
    std::array<double, N> values{};
    for (size_t i = 0; i < N; ++i) {
        const std::optional<double> value = finiteNumber(array.getArrayItem(int(i)));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

std::optional<long long> integerForKey(QPDFObjectHandle dictionary, const char* key) {
    QPDFObjectHandle value = dictionary.getKey(key);
    if (!value.isInteger())
        return std::nullopt;
    return value.getIntValue();
}

// The bounds of a rectangle's four corners mapped by `transform`.
std::array<double, 4> mappedBounds(const std::array<double, 4>& box,
                                   const pf::AffineTransform& transform) {
    std::array<double, 4> bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const pf::PointD corner : {pf::PointD(box[0], box[1]), pf::PointD(box[2], box[1]),
                                    pf::PointD(box[2], box[3]), pf::PointD(box[0], box[3])}) {
        const pf::PointD p = transform.transformPoint(corner);
        bounds = {std::min(bounds[0], p.x), std::min(bounds[1], p.y), std::max(bounds[2], p.x),
                  std::max(bounds[3], p.y)};
    }
    return bounds;
}

// A shading pattern (type 2) fills the path with its gradient, mapped by the pattern's matrix
// into the page's default space; one that cannot be read fills plainly, reported. False for
// any other pattern.
bool fillWithShadingPattern(QPDFObjectHandle pattern, KVPDFDatabase& store) {
    if (!isShadingPattern(pattern))
        return false;
    store.graphicState().setFillGradient(gradientFromShadingPattern(pattern, store));
    store.appendFill();
    store.graphicState().setFillGradient(std::nullopt);
    return true;
}

void reportRefusal(PdfTilingPattern::Refusal refusal, KVPDFDatabase& store) {
    store.addError(refusal == PdfTilingPattern::Refusal::UnsupportedTilingType
                       ? pf::localizedString("Unsupported Pattern TilingType")
                       : pf::localizedString("Unsupported Pattern Type"));
}

// The cell's records, each mapped into the store at every cell of the range: cell (i, j) is
// moved by (i × XStep, j × YStep), then mapped by the pattern matrix and the store's default
// matrix. The records count against the page's budget.
void paintCells(const KVPDFDatabase& cell, const PdfTilingPattern& pattern,
                const PdfTilingPattern::CellRange& range, KVPDFDatabase& store) {
    pf::AffineTransform patternToStore = pattern.matrix;
    patternToStore.append(store.defaultMatrix());
    for (double i = range.firstColumn; i <= range.lastColumn; ++i) {
        for (double j = range.firstRow; j <= range.lastRow; ++j) {
            pf::AffineTransform cellToStore =
                pf::AffineTransform::translation(i * pattern.xStep, j * pattern.yStep);
            cellToStore.append(patternToStore);
            for (const PdfOperationRecord& record : cell.operations()) {
                if (store.pageScan()->isRecordingStopped())
                    return;
                store.appendOperationFromPattern(record, cellToStore);
            }
        }
    }
}

} // namespace

std::variant<PdfTilingPattern, PdfTilingPattern::Refusal>
PdfTilingPattern::read(QPDFObjectHandle pattern) {
    if (!pattern.isStream())
        return Refusal::UnsupportedType;
    QPDFObjectHandle dictionary = pattern.getDict();
    if (integerForKey(dictionary, "/PatternType") != 1)
        return Refusal::UnsupportedType;
    if (integerForKey(dictionary, "/TilingType") != 1)
        return Refusal::UnsupportedTilingType;
    PdfTilingPattern tiling;
    const std::optional<double> xStep = finiteNumber(dictionary.getKey("/XStep"));
    const std::optional<double> yStep = finiteNumber(dictionary.getKey("/YStep"));
    const std::optional<std::array<double, 4>> box =
        finiteNumbers<4>(dictionary.getKey("/BBox"));
    if (!xStep || !yStep || !(*xStep > 0) || !(*yStep > 0) || !box)
        return Refusal::UnsupportedType;
    tiling.xStep = *xStep;
    tiling.yStep = *yStep;
    tiling.bBox = {std::min((*box)[0], (*box)[2]), std::min((*box)[1], (*box)[3]),
                   std::max((*box)[0], (*box)[2]), std::max((*box)[1], (*box)[3])};
    if (!(tiling.bBox[2] > tiling.bBox[0]) || !(tiling.bBox[3] > tiling.bBox[1]))
        return Refusal::UnsupportedType;
    QPDFObjectHandle matrix = dictionary.getKey("/Matrix");
    if (!matrix.isNull()) {
        const std::optional<std::array<double, 6>> m = finiteNumbers<6>(matrix);
        if (!m)
            return Refusal::UnsupportedType;
        tiling.matrix = pf::AffineTransform((*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]);
    }
    if (!tiling.matrix.isInvertible())
        return Refusal::UnsupportedType;
    return tiling;
}

double PdfTilingPattern::CellRange::count() const {
    if (lastColumn < firstColumn || lastRow < firstRow)
        return 0;
    return (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
}

// A cell's box meets the area when it overlaps it by more than an edge: column i when
// left + i × XStep < area right and right + i × XStep > area left.
PdfTilingPattern::CellRange
PdfTilingPattern::cellsMeeting(const std::array<double, 4>& area) const {
    CellRange range;
    range.firstColumn = std::floor((area[0] - bBox[2]) / xStep) + 1;
    range.lastColumn = std::ceil((area[2] - bBox[0]) / xStep) - 1;
    range.firstRow = std::floor((area[1] - bBox[3]) / yStep) + 1;
    range.lastRow = std::ceil((area[3] - bBox[1]) / yStep) - 1;
    if (!std::isfinite(range.count()))
        range.lastColumn = range.firstColumn - 1;
    return range;
}

// A plain fill when no pattern is selected, or the pattern cannot be tiled; with a tiling
// pattern: save, the path as a clip, the cells meeting the path, restore. The path is
// consumed in both cases.
void fillWithPattern(PdfScanner& scanner, KVPDFDatabase& store) {
    if (!store.isPatternColorspace()) {
        store.appendFill();
        return;
    }
    QPDFObjectHandle resource = scanner.contentStream().resource(
        "Pattern", store.patternColorspaceName().toStdString());
    if (resource.isNull())
        return; // nothing to paint with: the path stays
    if (fillWithShadingPattern(resource, store))
        return;
    const auto read = PdfTilingPattern::read(resource);
    if (const auto* refusal = std::get_if<PdfTilingPattern::Refusal>(&read)) {
        reportRefusal(*refusal, store);
        store.appendFill();
        return;
    }
    const PdfTilingPattern& pattern = std::get<PdfTilingPattern>(read);

    KVPDFGraphicState& live = store.graphicState();
    pf::AffineTransform patternToStore = pattern.matrix;
    patternToStore.append(store.defaultMatrix());
    const std::optional<pf::AffineTransform> storeToPattern = patternToStore.inverted();
    const auto pathBounds = live.bp().transformed(live.currentMatrix()).boundsD();
    PdfTilingPattern::CellRange cells;
    if (storeToPattern && pathBounds)
        cells = pattern.cellsMeeting(mappedBounds(*pathBounds, *storeToPattern));
    std::unique_ptr<KVPDFDatabase> cell;
    if (cells.count() > 0) {
        const std::optional<PdfContentStream> content =
            PdfContentStream::nested(resource, resource.getDict().getKey("/Resources"),
                                     scanner.contentStream(), *store.pageScan());
        if (!content) {
            store.appendFill();
            return;
        }
        cell = std::make_unique<KVPDFDatabase>(store.pageScan());
        PdfPageScan& scan = *store.pageScan();
        const int64_t pixelsBefore = scan.drawnImagePixels();
        const int64_t operatorsBefore = scan.drawnOperators();
        KVPDFParser::createScannerAndScan(*content, *cell);
        // The cell is scanned once but drawn in each cell, its images decoded each time, and
        // overlapping cells drawn one by one. Measured even where too many cells to paint.
        scan.repeatDrawnImages(pixelsBefore, cells.count() - 1);
        if (pattern.cellsOverlap())
            scan.repeatDrawnOperators(operatorsBefore, cells.count() - 1);
    }
    if (cells.count() > PdfTilingPattern::MaxCells) {
        store.pageScan()->reportTooComplex();
        store.appendFill();
        return;
    }
    store.gsave();
    store.appendClipping();
    if (cell)
        paintCells(*cell, pattern, cells, store);
    store.grestore();
    // The restored state holds the path as it was saved: it has been painted.
    store.graphicState().setBp(pf::PlatformPath());
}

} // namespace pw
