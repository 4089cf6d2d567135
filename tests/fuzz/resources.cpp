// libFuzzer target: one resource of a one-page PDF made in memory with qpdf. The first byte
// picks the kind (ToUnicode map, image, form, tiling pattern, colour space, graphics-state
// parameters, font); the rest is that object: for a stream, its dictionary's text, a line
// "stream" and its data; otherwise the object's text. The page uses it through a fixed
// content stream; the scan must end without a crash, a hang or an out-of-bounds read.
#include "import/pdf/KVPDFParser.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/PdfObjectText.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

enum class Kind { ToUnicode, Image, Form, Pattern, ColorSpace, Parameters, Font, Count };

// Every resource the page names, whichever of them the input made.
constexpr char pageContent[] =
    "q /GS0 gs /CS0 cs 0.2 0.4 0.6 scn 0 0 50 50 re f /CS0 CS 1 0 0 SC 0 0 m 50 50 l S "
    "BT /F0 12 Tf 10 10 Td (Text) Tj [<00410042> -200 <0003>] TJ ET "
    "q 20 0 0 20 5 5 cm /Im0 Do Q /Fm0 Do "
    "/Pattern cs /P0 scn 0 0 100 100 re B Q";

// The resources with the made object in its place.
std::string resourcesFor(Kind kind, const std::string& object) {
    switch (kind) {
    case Kind::ToUnicode:
        return "<< /Font << /F0 << /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans "
               "/Encoding /Identity-H /ToUnicode " +
               object + " >> >> >>";
    case Kind::Image:
        return "<< /XObject << /Im0 " + object + " >> >>";
    case Kind::Form:
        return "<< /XObject << /Fm0 " + object + " >> >>";
    case Kind::Pattern:
        return "<< /Pattern << /P0 " + object + " >> >>";
    case Kind::ColorSpace:
        return "<< /ColorSpace << /CS0 " + object + " >> >>";
    case Kind::Parameters:
        return "<< /ExtGState << /GS0 " + object + " >> >>";
    case Kind::Font:
    case Kind::Count:
        break;
    }
    return "<< /Font << /F0 " + object + " >> >>";
}

std::optional<QByteArray> onePagePdf(Kind kind, const std::string& text) {
    try {
        QPDF pdf;
        pdf.emptyPDF();
        pdf.setSuppressWarnings(true);
        QPDFObjectHandle object = pwfuzz::madeObject(pdf, text);
        QPDFObjectHandle madeIndirect = pdf.makeIndirectObject(object);
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            &pdf, "<< /Type /Page /MediaBox [0 0 200 200] /Resources " +
                      resourcesFor(kind, madeIndirect.unparse()) + " >>"));
        page.replaceKey("/Contents", pdf.newStream(pageContent));
        QPDFPageDocumentHelper(pdf).addPage(page, false);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                          qsizetype(buffer->getSize()));
    } catch (const std::exception&) {
        return std::nullopt; // text qpdf cannot make into an object
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const auto kind = static_cast<Kind>(data[0] % static_cast<uint8_t>(Kind::Count));
    const std::optional<QByteArray> pdf =
        onePagePdf(kind, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!pdf)
        return 0;
    KVPDFParser parser(*pdf, KVPDFParser::Isolation::InProcess);
    parser.setSizeHintsFromPDFData(0);
    (void)parser.parsePage(0);
    (void)parser.bounds();
    return 0;
}
