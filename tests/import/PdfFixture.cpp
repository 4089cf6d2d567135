// PDF files for the import tests, written by qpdf.
#include "tests/import/PdfFixture.h"

#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfContentStream.h"

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>

namespace pwtest {

PdfBuilder::PdfBuilder() : _pdf(QPDF::create()) {
    // A fresh QPDF holds no document yet; emptyPDF() supplies the catalogue and the empty page
    // tree that addPageObject() appends to.
    _pdf->emptyPDF();
}

QPDFObjectHandle PdfBuilder::object(const std::string& text) {
    // Parsing with the document as context lets references in the text, such as "5 0 R" from
    // unparse(), resolve to this builder's objects.
    return QPDFObjectHandle::parse(_pdf.get(), text);
}

QPDFObjectHandle PdfBuilder::stream(const std::string& bytes, const std::string& dictionary) {
    QPDFObjectHandle made = _pdf->newStream(bytes);
    // Entries are merged key by key into the dictionary newStream() made, so a key given here
    // replaces one of the same name and the others stay.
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
    // `false` appends at the end, which is why back() below is the page just added.
    QPDFPageDocumentHelper(*_pdf).addPage(QPDFPageObjectHelper(_pdf->makeIndirectObject(page)),
                                          false);
    return QPDFPageDocumentHelper(*_pdf).getAllPages().back().getObjectHandle();
}

namespace {

QByteArray written(QPDFWriter& writer) {
    writer.setOutputMemory();
    // A fixed /ID keeps the file from varying with the time of the run.
    writer.setStaticID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // The constructor copies the bytes, so the result outlives both the buffer and the writer.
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
    // The run of `true` and qpdf_r3p_full grant every permission; the last `true` encrypts the
    // metadata as well.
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

QByteArray handWrittenPdf(const std::vector<std::string>& objects) {
    std::string file = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The size before appending is the object's byte offset: the header takes 9 bytes, so
        // object 1 is listed at 0000000009.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = file.size();
    // Entry 0 heads the list of free objects, so the table and /Size count one more than
    // `objects`.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        // A table entry must be exactly 20 bytes, here 10 + 1 + 5 + 1 + 1 and the two-byte line
        // end " \n"; the 21st holds the terminating null.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer << /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return QByteArray::fromStdString(file);
}

QByteArray handWrittenPage(const std::string& streamEntries, const std::string& streamBody,
                           const std::string& pageEntries) {
    // /Length counts `streamBody` alone, not the newline put before "endstream".
    return handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R " +
                               pageEntries + " >>",
                           "<< /Length " + std::to_string(streamBody.size()) + " " + streamEntries +
                               " >>\nstream\n" + streamBody + "\nendstream"});
}

std::string deflated(const std::string& head, char fill, size_t fillBytes,
                     const std::string& tail) {
    std::string compressed;
    Pl_String sink("compressed", nullptr, compressed);
    Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
    const auto write = [&flate](const std::string& bytes) {
        flate.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    write(head);
    const std::string piece(size_t(1) << 20, fill);
    // The last piece is cut to what remains: 2.5 MiB goes out as 1, 1 and 0.5 MiB, and `left` ends
    // at exactly 0.
    for (size_t left = fillBytes; left > 0; left -= std::min(left, piece.size()))
        write(piece.substr(0, std::min(left, piece.size())));
    write(tail);
    // Flate holds back output until finish(), so `compressed` is complete only after this call.
    flate.finish();
    return compressed;
}

std::vector<std::string> strings(const QStringList& texts) {
    std::vector<std::string> result;
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

bool scanContent(KVPDFDatabase& store, const std::string& content, QPDFObjectHandle resources) {
    // The content goes straight to the scanner without a PDF being written; indirect objects in
    // `resources` belong to their builder's document, which must stay alive during the scan.
    return KVPDFParser::createScannerAndScan(pw::PdfContentStream::fromBytes(content, resources),
                                             store);
}

} // namespace pwtest
