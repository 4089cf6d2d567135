// Thumbnails as the browser takes them from the network and its cache: decoded with limits.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace pw {

// The largest thumbnail the browser accepts: bytes of the encoded image, and pixels a side.
inline constexpr qint64 kMaxThumbnailBytes = 1024 * 1024;
inline constexpr int kMaxThumbnailSide = 1024;

// A colour of three components in 0..1.
struct RgbColor {
    float red = 0, green = 0, blue = 0;
};

// The image in `data`, decoded only when it is a JPEG, PNG or GIF of at most kMaxThumbnailBytes
// whose announced size is within kMaxThumbnailSide a side (checked before any pixel is
// decoded). Nothing, with the reason in *problem, otherwise.
std::optional<QImage> decodedThumbnail(const QByteArray& data, QString* problem = nullptr);

// The mean colour of the image's pixels, as the image drawn over transparency into a single
// pixel shows it: the alpha-weighted mean of each component (black for an image that is
// transparent everywhere, or empty).
RgbColor averageColor(const QImage& image);

} // namespace pw
