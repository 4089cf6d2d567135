// An image file being made: one image of a type named by its identifier, written at finalize.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/imageio/ImageTypeTable.h"
#include "platform/imageio/SampleBuffer.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace pf {

// What is written with the image.
struct ImageProperties {
    // 0 (smallest file) to 1 (best picture); used by lossy types only; none: the writer's own.
    std::optional<float> lossyCompressionQuality;
    // TIFF compression code: 1 none, 5 LZW, 32773 PackBits.
    int tiffCompression = 1;
    // Pixels per inch stored in the file; finite and positive.
    double resolution = 72.0;
    // ICC profile embedded when the type can hold one; none when empty.
    QByteArray iccProfile;
};

// Every TIFF is made by libtiff; other types by Qt's image writers. Nothing touches the file
// until finalize, which writes it in one atomic step: a failed export leaves the old file.
class ImageDestination {
public:
    // An unknown or unwritable type gives a destination that is not valid.
    ImageDestination(QString path, const QString& typeIdentifier);

    bool isValid() const { return _type.has_value(); }
    const std::optional<ImageType>& type() const { return _type; }

    // The image to write (a later call replaces it). A premultiplied ARGB32 image is written
    // with its alpha when the type holds alpha, opaque otherwise; samples are written in their
    // own layout, which must be grey, RGB or RGBA for types other than TIFF.
    void addImage(Image image, ImageProperties properties);
    void addImage(SampleBuffer samples, ImageProperties properties);

    // Encodes and writes the file; the reason when there was no image or type, encoding failed
    // or the file could not be written.
    Result<void> finalize();

private:
    Result<QByteArray> encoded() const;
    Result<QByteArray> encodeTiff() const;
    Result<QByteArray> encodeWithQt() const;

    QString _path;
    std::optional<ImageType> _type;
    std::variant<std::monostate, Image, SampleBuffer> _image;
    ImageProperties _properties;
};

} // namespace pf
