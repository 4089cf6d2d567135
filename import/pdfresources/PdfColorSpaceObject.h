// The colour space a PDF colour-space object stands for.
#pragma once

#include "import/pdfresources/PdfColorSpace.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>

class KVPDFDatabase;

namespace pw {

// Largest ICC profile read from a stream.
constexpr int64_t MaxIccProfileBytes = int64_t{4} << 20;

// The name heading a colour-space array ("/Indexed", "/ICCBased" …); empty for anything else.
std::string colorSpaceFamily(QPDFObjectHandle space);

// "DeviceGray", "DeviceRGB" and "DeviceCMYK" give the device spaces; an array headed by
// "ICCBased" gives the space of the profile in the stream at index 1 (nothing when that is no
// stream). A profile lcms2 cannot read (or one over MaxIccProfileBytes) falls back on the
// device space of the stream's component count N (1, 3 or 4; nothing for another N). Arrays
// headed by "Indexed" (a table of colours of its base space), "Separation" (a tint through a
// sampled, exponential or stitching tint transform into its alternate space) and "DeviceN" (of
// one colourant, as a separation, or of process colourants Cyan, Magenta, Yellow and Black,
// into device CMYK) give mapped spaces (PdfColorSpace::mapped); one whose base or alternate
// cannot be read gives nothing, a tint transform or colourants that cannot be read are listed
// as below. Any other name, or an array headed by another name, is listed in the store's errors
// as "Unsupported colorspace %1" with the name, and gives nothing; anything else gives nothing
// silently.
std::optional<PdfColorSpace> colorSpaceFromObject(QPDFObjectHandle object, KVPDFDatabase& store);

} // namespace pw
