// Rendered pixels taken into a colour profile's device space for image files, and the profile's
// own bytes to embed beside them.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/imageio/SampleBuffer.h"

#include <QByteArray>

#include <optional>

class KVColorProfile;

namespace pw {

// The profile's ICC data as stored (its file or memory), else as lcms2 writes the opened
// profile; empty when there is none to be had. Files over 64 MiB are not read. The data
// describes the profile by the name the user chose it by (lcms2 writes it again when the file's
// own description differs).
QByteArray iccDataOfProfile(const KVColorProfile& profile);

// The premultiplied sRGB image (as cairo renders it) in the profile's data space, 8 bits per
// sample with the perceptual intent: grey, RGB or CMYK samples, followed by unassociated alpha
// when `withAlpha`. Colours are unpremultiplied before conversion, so edge pixels keep their
// colour; fully transparent pixels get all-zero colour samples. Without alpha the image should
// be opaque (the colour of a partly covered pixel is taken as if over black). None when the
// profile cannot be opened, its space is not grey, RGB or CMYK, or lcms2 cannot build the
// transform (grey with alpha included). Throws std::bad_alloc when the buffer cannot be had.
std::optional<pf::SampleBuffer> samplesInProfile(const pf::Image& image,
                                                 const KVColorProfile& profile, bool withAlpha);

} // namespace pw
