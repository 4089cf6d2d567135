// ImageCommands: images placed from files, and selected elements turned into images.
#pragma once

#include "platform/graphics/Size.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class KVColorProfile;
class KVImage;
class MyDocument;
class plDatabaseElement;
class QFileDialog;

namespace pf {
class Image;
}

namespace pw {

class ImageTracer;

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer. Main thread only.
class ImageCommands {
public:
    // Both conversions render at this resolution (pixels per inch).
    static constexpr float RasterResolution = 300.0f;

    // Shows a title and a message (default: a warning box on the document's window).
    using Alert = std::function<void(const QString& title, const QString& message)>;

    explicit ImageCommands(MyDocument& document);
    void setAlert(Alert alert) { _alert = std::move(alert); }

    // Replaces each selected element, in selection order, by an image element of its
    // rendering at RasterResolution covering its bounds grown by its extra margin, with a copy
    // of its style that neither strokes nor draws again what the picture already shows
    // (shadow, text in the shape or on its outline). One undo step "Convert Vectors To Raster";
    // the new elements end up selected, on top of the current layer. An element whose picture
    // would exceed an image's pixels stays as it is, and the user is told.
    void convertVectorToRaster();

    // Traces the first selected element, rendered at RasterResolution, into filled shapes of
    // flat colours in its place (grouped when several), with no stroke; white areas give no
    // shape. One undo step "Convert to vectors" removes the element and adds the shapes, which
    // end up selected; when the trace gives no shape nothing changes. `tracer` defaults to
    // the installed one; without any nothing happens.
    void vectorize(ImageTracer* tracer = nullptr);

    // Places the image file centred on the page, sized in points from its pixels and
    // resolution (at most half the page's larger side), as one undo step "Insert". False when
    // the file is not an image; nothing changes then.
    bool insertImageFromFile(const QString& path);
    // As insertImageFromFile with the picture already read (and its problems told): a picture
    // that draws as a crossed box is placed all the same. False for no picture.
    bool insertImage(const std::shared_ptr<KVImage>& image);
    // A camera snapshot: into every selected element as fill image, else a new element of its
    // preferred size centred on the page; one undo step, named by what it did.
    void capturedImage(const pf::Image& image);

    // The open sheet for image files (several may be chosen), in the user's home folder.
    // Returns the open sheet (deleted when it closes).
    QFileDialog* chooseImage();
    // The sheet's end: when accepted, each file in order is placed, each its own undo step;
    // files that are not images are skipped.
    void choseImagePanelDidEnd(const QStringList& paths, bool accepted);

    // The image's extent in points: pixels x 72 / its resolution (72 when the file has none);
    // a PDF's page size.
    static pf::Size pointSizeOfImage(const KVImage& image);

    // The element too large to become an image.
    static constexpr const char* TooLargeTitle = "Convert Vectors To Raster";
    static constexpr const char* TooLargeMessage =
        "Some elements are too large to become an image at 300 dpi; they were left as they are.";

private:
    // The image element showing `element` at RasterResolution; nullptr when its picture cannot
    // be made (too large, or nothing to draw with).
    static std::shared_ptr<plDatabaseElement>
    rasterElement(plDatabaseElement& element, const std::shared_ptr<KVColorProfile>& profile);
    void report(const QString& title, const QString& message) const;

    MyDocument& _document;
    Alert _alert;
};

} // namespace pw
