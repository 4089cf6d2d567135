// Image insertion from files and the conversion of elements into images.
#include "document/commands/ImageCommands.h"

#include "document/commands/CommandUndoStep.h"
#include "document/commands/ImageTracer.h"
#include "document/MyDocument.h"
#include "document/files/PictureReading.h"

#include "model/images/KVImage.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/graphics/Image.h"
#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace pw {

namespace {

// The style of an element's picture: what the picture already shows is not drawn again.
std::shared_ptr<plAttribute> rasterStyle(const plAttribute& style) {
    // The changes go to a copy, so the element keeps its own style; that matters when undo brings
    // the element back.
    std::shared_ptr<plAttribute> copy = pw::copyOfStyle(style);
    // The rendering already contains the outline, so a stroke left on here would draw a second
    // line around the picture's rectangle.
    pw::setStyleDashStyle(*copy, pw::StyleCode::DashNone);
    pw::setStyleHasShadow(*copy, false);
    pw::setStyleHasFillText(*copy, false);
    pw::setStyleTextOnPath(*copy, nullptr);
    return copy;
}

// An absent metadata entry arrives as an invalid QVariant, which converts to 0 and so falls back
// to 72. Zero, negative, infinite and NaN values take the same way out, which lets
// pointSizeOfImage() divide by the result without a check.
double resolutionOf(const QVariant& value) {
    const double resolution = value.toDouble();
    return std::isfinite(resolution) && resolution > 0.0 ? resolution : 72.0;
}

// PDF and EPS are listed by hand because they don't depend on Qt's image plugins; the rest follows
// whatever plugins are installed. The result has the form "Images (*.pdf *.eps *.png ...)", the
// pattern syntax QFileDialog expects.
QString imageFileFilter() {
    QStringList patterns{QStringLiteral("*.pdf"), QStringLiteral("*.eps")};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return pf::localizedString("Images") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

} // namespace

ImageCommands::ImageCommands(MyDocument& document) : _document(document) {}

// --- Rasterize ---

std::shared_ptr<plDatabaseElement>
ImageCommands::rasterElement(plDatabaseElement& element,
                             const std::shared_ptr<KVColorProfile>& profile) {
    // Without a style there is nothing to derive the new element's style from. The caller treats
    // nullptr as "leave this element alone".
    if (!element.attribute())
        return nullptr;
    const pf::Image picture = element.imageRappresentation(profile, RasterResolution);
    const std::shared_ptr<KVImage> image = KVImage::imageWithNSImage(picture);
    if (!image)
        return nullptr;
    // The rendering includes a margin of extraSize() on each side, so the origin moves out by the
    // same amount: bounds at (100, 50) with a margin of 4 put the image at (96, 46). The size
    // comes from the picture itself, so the image is not rescaled.
    const pf::Rect bounds = element.bounds();
    const float extra = element.extraSize();
    const pf::Point origin(bounds.origin.x - extra, bounds.origin.y - extra);
    return plDatabaseShape::shapeCreateWithImage(image, origin, picture.size(),
                                                 rasterStyle(*element.attribute()));
}

// Works through the selection index by index. Deleting an element leaves its slot in place, so the
// indexes still to be visited stay valid while elements are appended and deleted.
void ImageCommands::convertVectorToRaster() {
    plDatabase& database = _document.database();
    const std::vector<int> selection = pw::selectedIndexes(database);
    if (selection.empty())
        return;
    plDatabaseManager& manager = _document.serverDispatcher();
    const std::shared_ptr<KVColorProfile> profile =
        _document.documentProperty().currentColorProfile();
    // Collects the new elements' indexes together with those of elements left as they were, so the
    // final selection covers both.
    std::vector<int> newSelection;
    bool leftAlone = false;
    {
        // The step lives until the end of this block, so it is closed before the selection is set
        // and before the warning can appear.
        const CommandUndoStep step(_document.undoManager(),
                                   pf::localizedString("Convert Vectors To Raster"));
        for (int index : selection) {
            const std::shared_ptr<plDatabaseElement> element = pw::elementAt(database, index);
            std::shared_ptr<plDatabaseElement> raster = rasterElement(*element, profile);
            if (!raster) {
                leftAlone = true;
                newSelection.push_back(index);
                continue;
            }
            // Must be read before the append: the count is the index the new element will get.
            // With 5 slots and elements 1 and 3 selected, the images become 5 and 6.
            newSelection.push_back(pw::elementCount(database));
            _document.appendElement(std::move(raster));
            manager.deleteElement(index);
        }
    }
    pw::setSelection(database, newSelection);
    _document.changedCurrentElement();
    _document.setNeedToUpdateEverything();
    if (leftAlone)
        report(pf::localizedString(TooLargeTitle), pf::localizedString(TooLargeMessage));
}

// --- Vectorize ---

namespace {

// Trace precision, quantisation method (the octree) and the smallest coverage kept, in percent.
constexpr int TracePrecision = 6;
constexpr int TraceQuantization = 3;
constexpr int TraceCoverage = 2;

// Traces never read more pixels than this: larger pictures are rendered at a lower resolution.
constexpr double MaxTracedPixels = 16'000'000.0;

// The largest resolution up to RasterResolution at which the element's picture stays within
// MaxTracedPixels.
float tracingResolution(const plDatabaseElement& element) {
    // Pixels = area in square points x (resolution / 72)², solved here for the resolution. A 1000
    // x 1000 point element gives 72 x 4 x 0.999 = 287.7, or 3996 x 3996 pixels, just under the
    // limit; a 612 x 792 one would allow about 413 and is held to 300. The factor 0.999 leaves
    // room for rounding to whole pixels.
    const pf::Rect bounds = element.bounds();
    const double extra = 2.0 * element.extraSize();
    const double area = (bounds.size.width + extra) * (bounds.size.height + extra);
    const double fits = area > 0.0 ? 72.0 * std::sqrt(MaxTracedPixels / area) * 0.999 : 300.0;
    return float(std::min(double(ImageCommands::RasterResolution), fits));
}

// From the picture's points (y up from its bottom-left corner) onto the element: the picture
// covers the element's bounds grown evenly on every side.
pf::AffineTransform placementTransform(pf::Rect bounds, pf::Size picture) {
    // The order matters: flip, shift up by the picture's height so that y becomes height - y, move
    // to the bounds, then centre. For a 108 x 58 picture on 100 x 50 bounds at (20, 30), the
    // bottom-left corner (0, 0) goes to (0, 58), (20, 88) and finally (16, 84), which is 4 points
    // outside the bounds on both axes.
    pf::AffineTransform transform = pf::AffineTransform::scaling(1.0, -1.0);
    transform.append(pf::AffineTransform::translation(0.0, picture.height));
    transform.append(pf::AffineTransform::translation(bounds.origin.x, bounds.origin.y));
    transform.append(
        pf::AffineTransform::translation((double(bounds.size.width) - picture.width) / 2.0,
                                         (double(bounds.size.height) - picture.height) / 2.0));
    return transform;
}

} // namespace

void ImageCommands::vectorize(ImageTracer* tracer) {
    if (!tracer)
        tracer = ImageTracer::sharedTracer();
    plDatabase& database = _document.database();
    const std::vector<int> selection = pw::selectedIndexes(database);
    if (!tracer || selection.empty())
        return;
    // Only the first selected element is traced; the others stay in the document but lose their
    // selection at the end.
    const int index = selection.front();
    const std::shared_ptr<plDatabaseElement> element = pw::elementAt(database, index);
    if (!element->attribute())
        return;
    const pf::Image picture = element->imageRappresentation(
        _document.documentProperty().currentColorProfile(), tracingResolution(*element));
    if (picture.isNull())
        return;
    const pf::AffineTransform placement = placementTransform(element->bounds(), picture.size());
    plDatabaseGroup::Members shapes;
    for (TracedLayer& layer :
         tracer->vectorizeToColour(picture, TracePrecision, TraceQuantization, TraceCoverage)) {
        // The white test is repeated here so that a tracer that does return outlines for a white
        // layer still adds no shape.
        if (!layer.path || ImageTracer::countsAsWhite(layer.colour))
            continue;
        // Each layer needs its own copy, since the fill colour differs from shape to shape.
        std::shared_ptr<plAttribute> style = pw::copyOfStyle(*element->attribute());
        pw::setStyleFillMode(*style, pw::StyleCode::FillColor);
        pw::setStyleFillImage(*style, nullptr);
        pw::setStyleFillColor(*style, layer.colour);
        pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
        // Moves the outlines from the picture's coordinates to the page before the shape is built
        // from them.
        layer.path->transformUsingAffineTransform(placement);
        shapes.push_back(plDatabaseShape::shapeCreateWithKVBezierPath(*layer.path, style));
    }
    // Checked before the undo step opens, so a trace without shapes leaves neither a change nor a
    // step behind.
    if (shapes.empty())
        return;
    plDatabaseManager& manager = _document.serverDispatcher();
    // One element is appended in either case, a shape or a group, so the count before the append
    // is the index to select afterwards.
    const int added = pw::elementCount(database);
    {
        const CommandUndoStep step(_document.undoManager(),
                                   pf::localizedString("Convert to vectors"));
        if (shapes.size() == 1)
            _document.appendElement(shapes.front());
        else
            _document.appendElement(plDatabaseGroup::groupCreateFromElements(shapes));
        manager.deleteElement(index);
    }
    _document.setSelectedElements({added});
}

// --- Insertion ---

pf::Size ImageCommands::pointSizeOfImage(const KVImage& image) {
    // A PDF's size is already in points. For other images each axis uses its own resolution: 600 x
    // 300 pixels at 300 dpi give 144 x 72 points.
    const pf::Size pixels = image.originalSize();
    if (image.isPdf())
        return pixels;
    const QVariantMap& metadata = image.metadata();
    return pf::Size(float(pixels.width * 72.0 / resolutionOf(metadata.value("DPIWidth"))),
                    float(pixels.height * 72.0 / resolutionOf(metadata.value("DPIHeight"))));
}

bool ImageCommands::insertImageFromFile(const QString& path) {
    // The loader is passed as a function for readPicture() to run. A null result needs no handling
    // here, as insertImage() turns it into false.
    const std::shared_ptr<KVImage> image =
        readPicture(_document.window(), pf::localizedString("Insert Image"), path,
                    [&path] { return KVImage::imageWithContentsOfFile(path); });
    return insertImage(image);
}

bool ImageCommands::insertImage(const std::shared_ptr<KVImage>& image) {
    if (!image)
        return false;
    const pf::Size page = _document.documentProperty().documentSize();
    const pf::Size size = _document.computePreferedImageSizeForDocument(pointSizeOfImage(*image));
    // Half the page minus half the image centres it: 200 x 100 on a 600 x 800 page starts at (200,
    // 350).
    const pf::Point origin(page.width / 2.0f - size.width / 2.0f,
                           page.height / 2.0f - size.height / 2.0f);
    const CommandUndoStep step(_document.undoManager(), pf::localizedString("Insert"));
    _document.appendElement(
        plDatabaseShape::shapeCreateWithImage(image, origin, size, _document.defaultAttribute()));
    return true;
}

void ImageCommands::capturedImage(const pf::Image& image) {
    const std::shared_ptr<KVImage> picture = KVImage::imageWithNSImage(image);
    if (!picture)
        return;
    const pf::Size page = _document.documentProperty().documentSize();
    // The size serves only to compute the centred origin; it is not passed on to the document.
    const pf::Size size = _document.computePreferedImageSizeForDocument(pointSizeOfImage(*picture));
    // Named "Insert" or "Set Image" by what it does.
    const CommandUndoStep step(_document.undoManager());
    _document.appendElementImageOrSetImageToSelectedElement(
        picture,
        pf::Point(page.width / 2.0f - size.width / 2.0f, page.height / 2.0f - size.height / 2.0f));
}

QFileDialog* ImageCommands::chooseImage() {
    auto* dialog = new QFileDialog(_document.window(), pf::localizedString("Insert Image"),
                                   QDir::homePath(), imageFileFilter());
    dialog->setObjectName(QStringLiteral("ChooseImageSheet"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The handlers capture this guarded pointer and not `this`, because the command may be a
    // temporary that is gone long before the sheet closes. It turns null if the document is
    // destroyed first.
    QPointer<MyDocument> document(&_document);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [document, dialog](int result) {
        // The paths are copied while the dialog still exists; the deferred call below works from
        // that copy.
        const QStringList paths = dialog->selectedFiles();
        if (!document || result != QDialog::Accepted)
            return;
        // The sheet deletes itself once this signal has returned: the images are read after
        // that, from the event loop, holding nothing of the sheet.
        QTimer::singleShot(0, document, [document, paths] {
            // The document may have gone between the sheet's end and this turn of the event loop,
            // hence the second check.
            if (!document)
                return;
            pf::guardQtEntry(QStringLiteral("choseImagePanelDidEnd:"), &document->undoManager(),
                             [&] { ImageCommands(*document).choseImagePanelDidEnd(paths, true); });
        });
    });
    // Returns at once without blocking; the outcome arrives through the finished signal.
    dialog->open();
    return dialog;
}

void ImageCommands::choseImagePanelDidEnd(const QStringList& paths, bool accepted) {
    if (!accepted)
        return;
    // The result of each insertion is ignored on purpose of the loop: a file that fails does not
    // stop the ones after it.
    for (const QString& path : paths)
        insertImageFromFile(path);
}

void ImageCommands::report(const QString& title, const QString& message) const {
    // An installed alert replaces the box completely, so nothing modal opens; otherwise exec()
    // blocks until the user dismisses the warning.
    if (_alert) {
        _alert(title, message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, _document.window());
    box.exec();
}

} // namespace pw
