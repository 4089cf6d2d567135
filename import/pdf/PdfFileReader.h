// PdfFileReader: a PDF file opened with qpdf: its pages, boxes, protection and metadata stream.
#pragma once

#include "import/pdf/PdfPageGeometry.h"

#include <QByteArray>

#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPDF;

namespace pw {

// Opens untrusted bytes: qpdf reconstructs a damaged cross-reference table itself; data it
// cannot open at all (or a file locked by a user password) leaves the reader closed. Nothing
// here throws but std::bad_alloc; qpdf's warnings are not written anywhere. The reader shares
// the bytes it was given (qpdf reads them in place, lazily), so the caller's copy may go.
class PdfFileReader {
public:
    explicit PdfFileReader(const QByteArray& data);
    ~PdfFileReader();
    PdfFileReader(const PdfFileReader&) = delete;
    PdfFileReader& operator=(const PdfFileReader&) = delete;

    bool isOpen() const { return _pdf != nullptr; }
    // Opened, but encrypted (with an owner password alone, since a user password keeps it shut).
    bool isEncrypted() const { return _isEncrypted; }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    // The page object at `index`; a null handle when there is none.
    QPDFObjectHandle page(int index) const;
    // The page's media box (inherited from the page tree where the page has none) as
    // {minX, minY, maxX, maxY}; nothing when it is missing, not four finite numbers, or empty.
    std::optional<std::array<double, 4>> mediaBox(int index) const;
    // The media box with the page's rotation and user unit; nothing without a media box.
    std::optional<PdfPageGeometry> geometry(int index) const;
    // The decoded bytes of the catalogue's metadata stream; nothing when there is none, or
    // when it is damaged or larger than `maxBytes`.
    std::optional<QByteArray> metadataStream(int64_t maxBytes) const;

private:
    QByteArray _data;           // what qpdf reads from, for as long as _pdf lives
    std::shared_ptr<QPDF> _pdf; // null when the data could not be opened
    std::vector<QPDFObjectHandle> _pages;
    bool _isEncrypted = false;
};

} // namespace pw
