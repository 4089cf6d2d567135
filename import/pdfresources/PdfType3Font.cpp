// Type 3 fonts: each glyph's procedure scanned as a small form at the glyph's place.
#include "import/pdfresources/PdfType3Font.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfContentStream.h"
#include "import/pdf/PdfScanner.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "import/pdfresources/PdfShadingFunction.h"

#include <cmath>

namespace pw {

namespace {

pf::AffineTransform fontMatrixOf(QPDFObjectHandle font) {
    const std::optional<std::vector<double>> m = finiteNumbers(font.getKey("/FontMatrix"));
    if (!m || m->size() != 6)
        return pf::AffineTransform(0.001, 0, 0, 0.001, 0, 0);
    return pf::AffineTransform((*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]);
}

// Code to glyph name through the encoding's "Differences": a number sets the next code, each
// name takes one.
std::map<int, std::string> glyphNamesOf(QPDFObjectHandle encoding) {
    std::map<int, std::string> names;
    if (!encoding.isDictionary())
        return names;
    QPDFObjectHandle differences = encoding.getKey("/Differences");
    if (!differences.isArray())
        return names;
    long long code = 0;
    for (QPDFObjectHandle item : differences.getArrayAsVector()) {
        if (item.isInteger())
            code = item.getIntValue();
        else if (item.isName() && code >= 0 && code <= 255)
            names[int(code++)] = item.getName();
    }
    return names;
}

} // namespace

std::shared_ptr<const PdfType3Font> PdfType3Font::read(QPDFObjectHandle font) {
    if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type3"))
        return nullptr;
    QPDFObjectHandle procedures = font.getKey("/CharProcs");
    if (!procedures.isDictionary())
        return nullptr;
    auto read = std::make_shared<PdfType3Font>();
    read->_fontMatrix = fontMatrixOf(font);
    read->_resources = font.getKey("/Resources");
    for (const auto& [code, name] : glyphNamesOf(font.getKey("/Encoding")))
        if (QPDFObjectHandle procedure = procedures.getKey(name); procedure.isStream())
            read->_procedures[code] = procedure;
    QPDFObjectHandle first = font.getKey("/FirstChar");
    const std::optional<std::vector<double>> widths = finiteNumbers(font.getKey("/Widths"));
    if (first.isInteger() && widths)
        for (size_t i = 0; i < widths->size() && first.getIntValue() + (long long)i <= 255; ++i)
            read->_widths[int(first.getIntValue() + (long long)i)] = (*widths)[i];
    return read;
}

double PdfType3Font::advanceOf(unsigned char code) const {
    const auto found = _widths.find(code);
    return found == _widths.end() ? 0.0 : _fontMatrix.transformSize(pf::Size(float(found->second), 0)).width;
}

namespace {

// The shapes a glyph's records paint, as one outline in the space of the store they were
// scanned into: fills as their paths, strokes as their outlines.
pf::PlatformPath paintedShapeOf(const std::vector<PdfOperationRecord>& records) {
    pf::PlatformPath shape;
    for (const PdfOperationRecord& record : records) {
        const KVPDFGraphicState& state = record.graphicState;
        if (record.operation == PdfOperationKind::fill)
            shape.appendPath(state.bp().transformed(state.currentMatrix()));
        else if (record.operation == PdfOperationKind::stroke)
            shape.appendPath(state.strokeOutline().transformed(state.currentMatrix()));
    }
    return shape;
}

} // namespace

// A glyph filled (modes 0 and 4) paints as its procedure says, in its own colours where it sets
// them. Stroked or clipping, it is the outline of what the procedure paints, which then paints
// and clips as an outline font's glyph would, in the text's colours and line style (poppler
// draws it so, where ghostscript paints stroked Type 3 text as filled).
void PdfType3Font::show(PdfScanner& scanner, const std::string& codes, KVPDFDatabase& store) const {
    KVPDFGraphicState& live = store.graphicState();
    if (!live.textMatrix())
        live.setTextMatrix(pf::AffineTransform{});
    const double size = live.fontSize();
    const double stretch = store.horizontalScaling();
    QPDFObjectHandle resources = _resources;
    if (!resources.isDictionary())
        resources = scanner.contentStream().resources();
    const bool asOwnMarks = live.textIsFilled() && !live.textIsStroked();
    const bool asOutline = live.textIsStroked() || live.textClips();
    pf::PlatformPath outline;
    size_t painted = 0;
    for (const char byte : codes) {
        const auto code = static_cast<unsigned char>(byte);
        const auto procedure = _procedures.find(code);
        if ((asOwnMarks || asOutline) && procedure != _procedures.end() &&
            painted++ < MaxGlyphsPerString && !store.pageScan()->isRecordingStopped()) {
            pf::AffineTransform glyph = _fontMatrix;
            glyph.append(pf::AffineTransform(size * stretch, 0, 0, size, 0, store.textRise()));
            glyph.append(*live.textMatrix());
            const std::optional<PdfContentStream> content = PdfContentStream::nested(
                procedure->second, resources, scanner.contentStream(), *store.pageScan());
            if (content) {
                KVPDFDatabase glyphStore(store.pageScan());
                glyphStore.graphicState().setCurrentMatrix(glyph);
                glyphStore.graphicState().setColor(live.color());
                glyphStore.graphicState().setStrokeColor(live.strokeColor());
                if (KVPDFParser::createScannerAndScan(*content, glyphStore)) {
                    if (asOwnMarks)
                        for (const PdfOperationRecord& record : glyphStore.operations())
                            store.appendOperationFromXForm(record);
                    if (asOutline)
                        outline.appendPath(paintedShapeOf(glyphStore.operations()));
                }
            }
        }
        const double spacing = store.charSpacing() + (code == 32 ? store.wordSpacing() : 0.0f);
        const double advance = (advanceOf(code) * size + spacing) * stretch;
        if (std::isfinite(advance))
            live.translateTextMatrix(advance, 0.0);
    }
    if (!asOutline)
        return;
    // A filled glyph that clips has painted itself already: its outline only clips.
    if (!asOwnMarks)
        paintGlyphShape(scanner, store, outline);
    else if (!outline.isEmpty())
        store.addToTextClip(outline);
}

} // namespace pw
