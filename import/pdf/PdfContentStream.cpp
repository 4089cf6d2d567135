// Page, form and pattern content read within the page's budget, and resources by name.
#include "import/pdf/PdfContentStream.h"

#include "import/pdf/PdfPageScan.h"
#include "import/pdf/PdfStreamData.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>

namespace pw {

namespace {

// Appends the stream's decoded bytes within what the page may still decode; false once the
// budget is spent.
bool appendDecoded(QPDFObjectHandle stream, std::string& into, PdfPageScan& pageScan) {
    // Each stream may decode only what earlier ones left: with 100 bytes left, a stream of 60
    // leaves 40 for the next.
    PdfStreamData data = PdfStreamData::decoded(stream, pageScan.contentBytesLeft());
    pageScan.spendContentBytes(static_cast<int64_t>(data.bytes.size()));
    // Appended before the ending is looked at, so the readable part of a damaged or cut stream is
    // kept and scanned.
    into += data.bytes;
    switch (data.ending) {
    case PdfStreamData::Ending::Complete:
        return true;
    case PdfStreamData::Ending::OverBudget:
        pageScan.reportTooComplex();
        return false;
    case PdfStreamData::Ending::Damaged:
        pf::logDebug(QStringLiteral("PDF content stream damaged: read up to byte %1")
                         .arg(data.bytes.size()));
        pageScan.addError(pf::localizedString("The page is damaged: part of it was not imported."));
        // Damage does not stop the page: forPage() goes on to the next stream of the array,
        // whereas a spent budget ends its loop.
        return true;
    }
    return true;
}

} // namespace

PdfContentStream PdfContentStream::forPage(QPDFObjectHandle page, PdfPageScan& pageScan) {
    PdfContentStream content;
    QPDFPageObjectHelper helper(page);
    // The helper also finds resources inherited from the page tree; false means that shared ones
    // are not copied into the page.
    content._resources = helper.getAttribute("/Resources", false);
    // Contents that are neither a stream nor an array give an empty page without an error.
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        appendDecoded(contents, content._bytes, pageScan);
    } else if (contents.isArray()) {
        const int count = contents.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                content._bytes += '\n'; // a token never runs on from one stream into the next
            if (!appendDecoded(contents.getArrayItem(i), content._bytes, pageScan))
                break;
        }
    }
    return content;
}

PdfContentStream PdfContentStream::forStream(QPDFObjectHandle stream, QPDFObjectHandle resources,
                                             int outerDepth, PdfPageScan& pageScan) {
    PdfContentStream content;
    // An uninitialised handle becomes a PDF null, for which resource() finds nothing.
    content._resources = resources.isInitialized() ? resources : QPDFObjectHandle::newNull();
    content._depth = outerDepth + 1;
    appendDecoded(stream, content._bytes, pageScan);
    return content;
}

std::optional<PdfContentStream> PdfContentStream::nested(QPDFObjectHandle stream,
                                                         QPDFObjectHandle resources,
                                                         const PdfContentStream& outer,
                                                         PdfPageScan& pageScan) {
    // _openStreams holds the streams enclosing this one, not all those seen: a form drawn twice
    // side by side passes, while A inside B inside A is refused.
    const QPDFObjGen id = stream.getObjGen();
    if (std::find(outer._openStreams.begin(), outer._openStreams.end(), id) !=
        outer._openStreams.end()) {
        pageScan.addError(
            pf::localizedString("A form or pattern that draws itself was left out."));
        return std::nullopt;
    }
    // Content of an outer stream at MaxDepth would be one level deeper, which
    // KVPDFParser::createScannerAndScan() rejects; leaving it out here lets the rest of the page
    // go on.
    if (outer._depth >= MaxDepth) {
        pageScan.addError(
            pf::localizedString("Forms or patterns nested more than %1 deep were left out.")
                .arg(MaxDepth));
        return std::nullopt;
    }
    // Asked only after both tests above, so content they leave out never enters.
    if (!pageScan.enterNestedContent())
        return std::nullopt;
    PdfContentStream content = forStream(stream, resources, outer._depth, pageScan);
    // The chain is copied rather than shared, so siblings do not see each other's ids.
    content._openStreams = outer._openStreams;
    content._openStreams.push_back(id);
    return content;
}

// These bytes are already decoded, so nothing is taken from a page's budget.
PdfContentStream PdfContentStream::fromBytes(std::string bytes, QPDFObjectHandle resources) {
    PdfContentStream content;
    content._bytes = std::move(bytes);
    content._resources = resources.isInitialized() ? resources : QPDFObjectHandle::newNull();
    return content;
}

// Names come without their slash: "Font" and "F1" look up /Font, then /F1 in it. A missing
// category, a missing name or resources that are no dictionary all give null, so callers need to
// test only the result.
QPDFObjectHandle PdfContentStream::resource(std::string_view category,
                                            std::string_view name) const {
    QPDFObjectHandle resources = _resources;
    if (!resources.isDictionary())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle group = resources.getKey("/" + std::string(category));
    if (!group.isDictionary())
        return QPDFObjectHandle::newNull();
    return group.getKey("/" + std::string(name));
}

} // namespace pw
