// Full-size photos as the download sheet takes them from the network: bounded bytes, pixel
// sizes checked before decoding, and a small preview of a partly received image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace pw {

// The largest body of a full-size download.
inline constexpr qint64 kMaxFullSizeBytes = qint64{64} * 1024 * 1024;
// The preview fits into this box, keeping the image's proportions.
inline constexpr QSize kPreviewBox{500, 500};

// `pixelSize` scaled to fit into kPreviewBox (up or down), each side at least one pixel; an
// empty size for an empty one.
QSize previewSize(QSize pixelSize);

// The image in `data`, decoded only when its format is known, and its announced pixel size is
// within pf::Image::MaxPixelCount and within Qt's allocation limit as ARGB32 pixels (checked
// before any pixel is decoded). Nothing, with the reason in *problem, otherwise.
std::optional<QImage> decodedFullSizeImage(const QByteArray& data, QString* problem = nullptr);

// The preview of `received`, the first bytes of an image: decoded at previewSize() of its
// announced size, under the same checks; rows not received yet are left as the decoder leaves
// them. Nothing while the bytes do not yet tell the size or give no picture.
std::optional<QImage> decodedPreview(const QByteArray& received);

} // namespace pw
