// PdfInlineImage: images written into a content stream (BI ... ID ... EI), and stencil masks
// painted in the fill colour.
#pragma once

#include "import/pdf/PdfOperand.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <optional>
#include <vector>

class KVPDFDatabase;

namespace pw {

class PdfContentStream;
class PdfScanner;

// PDF enlarges an image without smoothing unless its dictionary says /Interpolate true.
bool asksForSmoothing(QPDFObjectHandle dictionary);

// The bytes of an inline image's samples when it has no filter and its size, depth and colour
// space tell them (W x H rows, each of whole bytes); nothing otherwise. `entries` are the keys
// and values between BI and ID, in order.
std::optional<int64_t> unfilteredInlineImageLength(const std::vector<PdfOperand>& entries);

// An image XObject's dictionary for an inline image's entries: the abbreviated keys (W, H,
// BPC, CS, F, DP, D, IM, I) and names (G, RGB, CMYK, I; AHx, A85, LZW, Fl, RL, CCF, DCT) written
// out, and a colour space named by the content's "ColorSpace" resources looked up there.
QPDFObjectHandle inlineImageDictionary(const std::vector<PdfOperand>& entries,
                                       const PdfContentStream& content);

// The `ID` operator: the inline image whose entries are the operands and whose data the
// scanner read after ID is recorded as an image of the page, as an image XObject would be (a
// stencil mask, "ImageMask" true, in the fill colour), within the same limits.
void paintInlineImage(PdfScanner& scanner, KVPDFDatabase& store);

// Records the stencil mask `stream` painted in the store's fill colour; nothing, listed in the
// errors, when it is no such mask.
void paintStencilMask(QPDFObjectHandle stream, KVPDFDatabase& store);

} // namespace pw
