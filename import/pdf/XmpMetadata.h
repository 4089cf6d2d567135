// XmpMetadata: what the PDF import reads of a document's XMP metadata packet.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace pw {

class XmpMetadata {
public:
    // Largest packet read.
    static constexpr int64_t MaxBytes = int64_t{4} << 20;

    // The packet as an XML document; nothing when it is not well-formed XML, is larger than
    // MaxBytes, or has a document type declaration (XMP has none; refusing it refuses every
    // entity and external subset). libxml2 reads it without network access, DTD loading or
    // entity substitution.
    static std::optional<XmpMetadata> read(const QByteArray& packet);

    // The string value of the first element the XPath "//dc:format" finds (dc being the Dublin
    // Core element set 1.1); nothing when there is none.
    const std::optional<QString>& dublinCoreFormat() const { return _format; }
    // True when that value is "application/pdf", ignoring case.
    bool isPdfFormat() const;

private:
    std::optional<QString> _format;
};

} // namespace pw
