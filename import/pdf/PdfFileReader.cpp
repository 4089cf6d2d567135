// qpdf behind the PDF import: opening, pages, boxes and metadata.
#include "import/pdf/PdfFileReader.h"

#include "import/pdf/PdfStreamData.h"
#include "import/pdf/QpdfCryptography.h"
#include "platform/services/Logging.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace pw {

// Opens the PDF data with qpdf, lists its page objects once, and answers later questions from
// them. The handle to the document is stored last, so an open reader has its full page list and
// its encryption flag. The accessors go back to qpdf, which parses objects lazily and can still
// throw on damage. They turn that into an empty or default answer and let only std::bad_alloc
// through. geometry() builds on mediaBox(), and both take the page from page().
PdfFileReader::PdfFileReader(const QByteArray& data) : _data(data) {
    std::shared_ptr<QPDF> pdf;
    const auto open = [&] {
        pdf = std::make_shared<QPDF>();
        // Set before the data is processed, since reading it can already raise warnings.
        pdf->setSuppressWarnings(true);
        pdf->processMemoryFile("import", _data.constData(), static_cast<size_t>(_data.size()));
    };
    // qpdf reads the keys of an encrypted file with its cryptography, which may not be ready
    // yet: it then stops, or takes wrong keys. The file is read again once it is ready.
    const auto openReady = [&] {
        try {
            // std::bad_alloc derives from std::exception, so it needs its own handler first;
            // otherwise lack of memory would pass for an unreadable file.
            open();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // Without the cryptography a second attempt has nothing new to go on, so the first
            // error is passed on.
            if (!prepareQpdfCryptography())
                throw;
            open();
        }
        // Opening without an exception does not prove the keys right, so an encrypted file is read
        // again into a new QPDF object.
        if (pdf->isEncrypted() && prepareQpdfCryptography())
            open();
    };
    try {
        openReady();
        for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf).getAllPages())
            _pages.push_back(page.getObjectHandle());
        _isEncrypted = pdf->isEncrypted();
        _pdf = std::move(pdf);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        pf::logDebug(QStringLiteral("qpdf cannot open the PDF data: %1").arg(error.what()));
        // Listing may have failed halfway; a closed reader must count no pages.
        _pages.clear();
    }
}

PdfFileReader::~PdfFileReader() = default;

QPDFObjectHandle PdfFileReader::page(int index) const {
    if (index < 0 || index >= pageCount())
        return QPDFObjectHandle::newNull();
    return _pages[static_cast<size_t>(index)];
}

std::optional<std::array<double, 4>> PdfFileReader::mediaBox(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    try {
        QPDFObjectHandle box = QPDFPageObjectHelper(page(index)).getMediaBox();
        if (!box.isArray() || box.getArrayNItems() != 4)
            return std::nullopt;
        double corners[4];
        for (int i = 0; i < 4; ++i)
            if (!box.getArrayItem(i).getValueAsNumber(corners[i]) || !std::isfinite(corners[i]))
                return std::nullopt;
        // The corners may come in any order: [612 792 0 0] becomes {0, 0, 612, 792}.
        const std::array<double, 4> normalized = {
            std::min(corners[0], corners[2]), std::min(corners[1], corners[3]),
            std::max(corners[0], corners[2]), std::max(corners[1], corners[3])};
        if (!(normalized[2] > normalized[0] && normalized[3] > normalized[1]))
            return std::nullopt;
        return normalized;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<PdfPageGeometry> PdfFileReader::geometry(int index) const {
    const std::optional<std::array<double, 4>> box = mediaBox(index);
    if (!box)
        return std::nullopt;
    PdfPageGeometry geometry;
    geometry.mediaBox = *box;
    try {
        QPDFPageObjectHelper helper(page(index));
        // With false, qpdf looks up inherited values without first copying a shared one into the
        // page.
        QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
        if (rotate.isInteger())
            geometry.rotation = PdfPageGeometry::normalizedRotation(rotate.getIntValue());
        double unit = 1.0;
        // The user unit is not inheritable, so the page alone is asked.
        if (page(index).getKey("/UserUnit").getValueAsNumber(unit))
            geometry.userUnit = PdfPageGeometry::clampedUserUnit(unit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // A damaged entry leaves the page upright at one point per unit.
    }
    return geometry;
}

std::optional<QByteArray> PdfFileReader::metadataStream(int64_t maxBytes) const {
    if (!_pdf)
        return std::nullopt;
    try {
        const PdfStreamData data =
            PdfStreamData::decoded(_pdf->getRoot().getKey("/Metadata"), maxBytes);
        // A partial packet is dropped whole.
        if (!data.isComplete())
            return std::nullopt;
        return QByteArray(data.bytes.data(), static_cast<qsizetype>(data.bytes.size()));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace pw
