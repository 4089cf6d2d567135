// PDF files for the import tests, written by qpdf.
#include "tests/import/PdfFixture.h"

#include "import/KVPDFParser.h"
#include "import/PdfContentStream.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace pwtest {

PdfBuilder::PdfBuilder() : _pdf(QPDF::create()) {
    _pdf->emptyPDF();
}

QPDFObjectHandle PdfBuilder::object(const std::string& text) {
    return QPDFObjectHandle::parse(_pdf.get(), text);
}

QPDFObjectHandle PdfBuilder::stream(const std::string& bytes, const std::string& dictionary) {
    QPDFObjectHandle made = _pdf->newStream(bytes);
    for (const auto& [key, value] : object(dictionary).getDictAsMap())
        made.getDict().replaceKey(key, value);
    return made;
}

QPDFObjectHandle PdfBuilder::addPage(const std::string& content, const std::string& resources,
                                     const std::string& mediaBox) {
    QPDFObjectHandle page =
        object("<< /Type /Page /MediaBox " + mediaBox + " /Resources " + resources + " >>");
    page.replaceKey("/Contents", stream(content));
    return addPageObject(page);
}

QPDFObjectHandle PdfBuilder::addPageObject(QPDFObjectHandle page) {
    QPDFPageDocumentHelper(*_pdf).addPage(QPDFPageObjectHelper(_pdf->makeIndirectObject(page)),
                                          false);
    return QPDFPageDocumentHelper(*_pdf).getAllPages().back().getObjectHandle();
}

namespace {

QByteArray written(QPDFWriter& writer) {
    writer.setOutputMemory();
    writer.setStaticID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<qsizetype>(buffer->getSize()));
}

} // namespace

QByteArray PdfBuilder::data(bool compress) {
    QPDFWriter writer(*_pdf);
    writer.setCompressStreams(compress);
    return written(writer);
}

QByteArray PdfBuilder::encrypted(const char* userPassword, const char* ownerPassword) {
    QPDFWriter writer(*_pdf);
    writer.setR6EncryptionParameters(userPassword, ownerPassword, true, true, true, true, true,
                                     true, qpdf_r3p_full, true);
    writer.setStaticAesIV(true);
    return written(writer);
}

QByteArray pdfWithContent(const std::string& content, const std::string& resources) {
    PdfBuilder builder;
    builder.addPage(content, resources);
    return builder.data();
}

bool scanContent(KVPDFDatabase& store, const std::string& content, QPDFObjectHandle resources) {
    return KVPDFParser::createScannerAndScan(pw::PdfContentStream::fromBytes(content, resources),
                                             store);
}

} // namespace pwtest
