// The resources the content-stream operators load by name, and the painting steps that may need
// more than one record.
#pragma once

#include "import/pdf/PdfScanner.h"
#include "import/pdfresources/PdfToUnicodeMap.h"
#include "platform/graphics/PlatformPath.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class KVPDFDatabase;

namespace pw {

// Each loader stores its resource in the store once per name; a missing or ill-typed resource
// stores nothing, so the operator that uses it then finds no entry and leaves the state alone.
void loadFontResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store);
void loadExtGStateResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store);
// "Pattern" is not loaded (the store marks the pattern state itself). A name the page's
// resources lack but which names a device family ("DeviceGray", "DeviceRGB", "DeviceCMYK", as
// PDF lets `cs` name them directly) gives that space; anything else that gives no space is
// stored as device grey.
void loadColorSpaceResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store);
void loadImageXObject(const std::string& name, QPDFObjectHandle image, KVPDFDatabase& store);
// The form's operations, scanned with its own resources into a store that shares the page's
// scan; nothing when it cannot be scanned (too deeply nested, unreadable). A form painted by
// `Do` starts from the colours, line style and text state of `store` (`inheritsPaintingState`),
// a soft mask's group from the initial ones.
std::unique_ptr<KVPDFDatabase> scanFormXObject(PdfScanner& scanner, const std::string& name,
                                               QPDFObjectHandle form, KVPDFDatabase& store,
                                               bool inheritsPaintingState = false);

// The text of a shown string's bytes under the store's current font encoding; nothing for an
// "Identity-H" font without a ToUnicode map.
std::optional<QString> decodePDFString(const std::string& bytes, const KVPDFDatabase& store);

// The text of one code of a simple font: its entry in `map` where it has one, else the code's
// character in Windows Latin 1 or (otherwise) Mac OS Roman.
QString textOfSimpleCode(uint8_t code, bool windowsLatin1, const PdfToUnicodeMap* map);

// Fills the current path: plainly, or with the tiling pattern the store has selected.
void fillWithPattern(PdfScanner& scanner, KVPDFDatabase& store);
// Fills as above, then strokes the path as it was before the fill.
void fillThenStroke(PdfScanner& scanner, KVPDFDatabase& store);
// Glyph outlines (user space) filled, stroked, both or neither, as the text render mode asks,
// and kept for the text object's clip where it clips; the current path stays as it was.
void paintGlyphShape(PdfScanner& scanner, KVPDFDatabase& store, const pf::PlatformPath& glyphs);

} // namespace pw
