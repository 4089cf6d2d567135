// Reading an XMP packet with libxml2, locked down against network, DTDs and entities.
#include "import/pdf/XmpMetadata.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace pw {

namespace {

// Parses an XMP packet held in memory into a libxml2 tree, takes the text of one element from it
// by XPath and keeps only that text. Each libxml2 object sits in a unique_ptr whose deleter, one
// of the small structs here, calls the matching libxml2 free function, so the early returns
// release it too. The tree lasts no longer than the read.
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct ContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
struct StringFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// libxml2 reports through a global handler: nothing of a hostile packet reaches the log.
void ignoreError(void*, xmlErrorPtr) {}

std::optional<QString> firstFormat(xmlDoc* document) {
    const std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(document));
    if (!context)
        return std::nullopt;
    // The expression's prefix is bound to the namespace here, so the packet itself may use another
    // prefix for it.
    xmlXPathRegisterNs(context.get(), BAD_CAST "dc", BAD_CAST "http://purl.org/dc/elements/1.1/");
    const std::unique_ptr<xmlXPathObject, ObjectFree> found(
        xmlXPathEvalExpression(BAD_CAST "//dc:format", context.get()));
    if (!found || !found->nodesetval || found->nodesetval->nodeNr < 1)
        return std::nullopt;
    const std::unique_ptr<xmlChar, StringFree> value(
        xmlXPathCastNodeToString(found->nodesetval->nodeTab[0]));
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(value.get()));
}

} // namespace

std::optional<XmpMetadata> XmpMetadata::read(const QByteArray& packet) {
    // Checked before the parser sees the packet; it also keeps the size within the int cast below.
    if (packet.size() > MaxBytes)
        return std::nullopt;
    xmlInitParser();
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const std::unique_ptr<xmlDoc, DocumentFree> document(xmlReadMemory(
        packet.constData(), static_cast<int>(packet.size()), "metadata.xml", nullptr, options));
    if (!document || document->intSubset || document->extSubset)
        return std::nullopt;
    XmpMetadata metadata;
    // A packet without the element still gives a result, with the format unset.
    metadata._format = firstFormat(document.get());
    return metadata;
}

bool XmpMetadata::isPdfFormat() const {
    return _format && _format->compare(QLatin1String("application/pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace pw
