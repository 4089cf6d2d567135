// Small PDF files made with qpdf for the import tests, and scanning content into a store.
#pragma once

#include "import/conversion/KVPDFDatabase.h"

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <vector>

namespace pwtest {

// A document built object by object; qpdf writes the file with its cross-reference table.
class PdfBuilder {
public:
    PdfBuilder();

    QPDF& pdf() { return *_pdf; }
    // An object from PDF text, such as "<< /Font << >> >>" (direct; it may refer to objects
    // made indirect before).
    QPDFObjectHandle object(const std::string& text);
    // An indirect stream with the bytes and the dictionary's entries.
    QPDFObjectHandle stream(const std::string& bytes, const std::string& dictionary = "<< >>");
    // Appends a page with the content (one stream), the resources and the media box.
    QPDFObjectHandle addPage(const std::string& content, const std::string& resources = "<< >>",
                             const std::string& mediaBox = "[0 0 612 792]");
    // Appends a page dictionary as it is (the caller sets its keys).
    QPDFObjectHandle addPageObject(QPDFObjectHandle page);

    // The file; streams are compressed unless `compress` is false.
    QByteArray data(bool compress = true);
    // The file encrypted (AES-256) with the passwords.
    QByteArray encrypted(const char* userPassword, const char* ownerPassword);

private:
    std::shared_ptr<QPDF> _pdf;
};

// A one-page file of 612 x 792 points with the content.
QByteArray pdfWithContent(const std::string& content, const std::string& resources = "<< >>");

// A file written out from object bodies (object n is objects[n - 1], object 1 the catalogue)
// with a cross-reference table pointing at them: for objects qpdf would refuse to write.
QByteArray handWrittenPdf(const std::vector<std::string>& objects);

// A one-page file whose content stream holds `streamBody` (the bytes after "stream") under the
// dictionary entries `entries`, written out by hand.
QByteArray handWrittenPage(const std::string& streamEntries, const std::string& streamBody,
                           const std::string& pageEntries = "");

// `head`, `fillBytes` bytes of `fill`, then `tail`, deflated for a /FlateDecode stream a piece at
// a time (the whole is never held).
std::string deflated(const std::string& head, char fill, size_t fillBytes, const std::string& tail);

// The texts as standard strings, which GoogleTest prints readably.
std::vector<std::string> strings(const QStringList& texts);

// Scans `content` as a page's content with the resources into `store`, in this process.
bool scanContent(KVPDFDatabase& store, const std::string& content,
                 QPDFObjectHandle resources = QPDFObjectHandle::newNull());

} // namespace pwtest
