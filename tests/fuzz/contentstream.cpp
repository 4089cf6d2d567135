// libFuzzer target: arbitrary bytes as the content of a page whose resources hold fonts (one of
// Type 3 glyphs), an image, forms (one drawing itself), a tiling pattern, a graphics-state
// parameter set and colour spaces. The scan must end without a crash, a hang or an out-of-bounds read, and its records
// must come back whole through the import process's reply.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfContentStream.h"
#include "import/pdf/PdfRecordCoding.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/support/ResultValue.h"

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The document whose resources every input's content uses; built once.
struct FixedDocument {
    std::shared_ptr<QPDF> pdf = QPDF::create();
    QPDFObjectHandle resources;

    FixedDocument() {
        pdf->emptyPDF();
        const auto stream = [this](const std::string& data, const std::string& dictionary) {
            QPDFObjectHandle made = pdf->newStream(data);
            for (const auto& [key, value] :
                 QPDFObjectHandle::parse(pdf.get(), dictionary).getDictAsMap())
                made.getDict().replaceKey(key, value);
            return made;
        };
        QPDFObjectHandle image =
            stream(std::string(12, '\x7f'), "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                            "/ColorSpace /DeviceRGB /BitsPerComponent 8 >>");
        QPDFObjectHandle form = stream("0 0 10 10 re f /Im1 Do /Fm1 Do q 2 0 0 2 0 0 cm /Fm2 Do Q",
                                       "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] "
                                       "/Matrix [1 0 0 1 5 5] >>");
        QPDFObjectHandle plainForm = stream("1 0 0 rg 0 0 5 5 re f BT /F1 9 Tf (form) Tj ET",
                                            "<< /Type /XObject /Subtype /Form /BBox [0 0 5 5] >>");
        QPDFObjectHandle pattern =
            stream("0 0 5 5 re f", "<< /Type /Pattern /PatternType 1 /PaintType 1 "
                                   "/TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 >>");
        QPDFObjectHandle brokenProfile = stream("not a profile", "<< /N 3 >>");
        // A Type 3 glyph that fills and strokes, and one that shows the first again.
        QPDFObjectHandle square =
            stream("1000 0 0 0 10 10 d1 0 0 10 10 re f 2 w 0 0 m 10 10 l S", "<< >>");
        QPDFObjectHandle showing = stream("1000 0 d0 BT /T3 1 Tf (aa) Tj ET", "<< >>");
        resources = QPDFObjectHandle::parse(
            pdf.get(), "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                       "/Encoding /WinAnsiEncoding >> /T3 << /Type /Font /Subtype /Type3 "
                       "/FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] /FirstChar 97 "
                       "/LastChar 98 /Widths [10 10] /Encoding << /Differences [97 /a /b] >> "
                       "/CharProcs << /a " +
                           square.unparse() + " /b " + showing.unparse() +
                           " >> >> >> "
                       "/XObject << /Im1 " +
                           image.unparse() + " /Fm1 " + form.unparse() + " /Fm2 " +
                           plainForm.unparse() + " >> /Pattern << /P1 " + pattern.unparse() +
                           " >> /ExtGState << /GS1 << /ca 0.5 /CA 0.25 /BM /Multiply >> >> "
                           "/ColorSpace << /CS1 [/ICCBased " +
                           brokenProfile.unparse() +
                           "] /CS2 [/Indexed /DeviceRGB 1 <ff0000ffff00>] >> >>");
        // Indirect, as files hold a dictionary that forms share with their page.
        resources = pdf->makeIndirectObject(resources);
        form.getDict().replaceKey("/Resources", resources);
        plainForm.getDict().replaceKey("/Resources", resources);
        pattern.getDict().replaceKey("/Resources", resources);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed, as the application is not.
    static const FixedDocument& document = *new FixedDocument;
    KVPDFDatabase store;
    store.graphicState().setSizeHints({612, 792});
    const pw::PdfContentStream content = pw::PdfContentStream::fromBytes(
        std::string(reinterpret_cast<const char*>(data), size), document.resources);
    (void)KVPDFParser::createScannerAndScan(content, store);
    (void)store.description();
    (void)KVPDFParser::createScannerAndScan(content, store); // the same store once more

    QString problem;
    const std::optional<std::vector<pw::PdfOperationRecord>> decoded = pwtest::valueOrNone(
        pw::PdfRecordCoding::decoded(pw::PdfRecordCoding::encoded(store.operations())), &problem);
    if (!decoded || decoded->size() != store.operations().size())
        std::abort(); // records the scan made must survive the reply
    return 0;
}
