// The photo grid widget.
#include "photobrowser/PhotoView.h"

#include "photobrowser/ImageDownloadManager.h"
#include "photobrowser/KVCache.h"
#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/PhotoDragPayload.h"
#include "photobrowser/PhotoUrls.h"
#include "photobrowser/ServiceRequester.h"
#include "photobrowser/Thumbnail.h"
#include "platform/graphics/PlatformPathRoundedRectangle.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kId = QStringLiteral("id");
// The grey drawn for a photo whose colour the index cannot give.
const QColor kUnknownColor = QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
constexpr int kFrameOutset = 4;     // the colour frame around a thumbnail
constexpr int kSelectionOutset = 7; // the selection frame around the thumbnail's frame
constexpr int kPlaceholderOutset = 2;
constexpr float kPlaceholderRadius = 10.0f;
constexpr double kPlaceholderLineWidth = 2.0;

// The components start uninitialised and are read only once getPhoto() has returned true.
QColor photoColor(const PhotoColorDb* db, const QString& id) {
    float red, green, blue;
    if (db && db->getPhoto(id, &red, &green, &blue))
        return QColor::fromRgbF(red, green, blue);
    return kUnknownColor;
}

// An odd remainder puts the extra point on the right or bottom: a width of 80 within 85 leaves 2
// before and 3 after.
QRect centred(QSize size, const QRect& within) {
    return QRect(within.x() + (within.width() - size.width()) / 2,
                 within.y() + (within.height() - size.height()) / 2, size.width(), size.height());
}

// Only `text` is escaped, so `target` must be a plain word that needs no escaping, such as "photo"
// or "owner", which statusLinkActivated() compares against. The three-argument arg() substitutes
// in one pass, so a "%1" inside a title stays as it is.
QString link(const QString& target, const QString& text, const QColor& color) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
        .arg(target, color.name(), text.toHtmlEscaped());
}

} // namespace

PhotoView::PhotoView(const pw::SnapgroveConfiguration& configuration, KVCache& cache,
                     PhotoColorDb* colorDb, QWidget* parent)
    : QWidget(parent), _configuration(configuration), _cache(cache), _colorDb(colorDb),
      _licensesDictionary(pw::bundledLicenses()),
      _urlOpener([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    // Clicking or tabbing into the grid must give it the focus, or keyPressEvent() would not
    // receive the copy shortcut.
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt fill the widget with the palette's Window colour, set to white below, before
    // paintEvent() draws; the cells do not paint their own background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    startImageDownloadManager();
}

PhotoView::~PhotoView() = default;

// Assigning a new manager replaces the current one. Downloaded images come back through the lambda
// to updatedImage(); it captures `this`, so it must not be called once the view is gone.
void PhotoView::startImageDownloadManager() {
    _downloadManager = std::make_unique<ImageDownloadManager>(
        _configuration,
        [this](const QString& id, const QByteArray& imageData, const QImage& image) {
            updatedImage(id, imageData, image);
        },
        _colorDb);
}

// Either widget may be null. The label needs both rich text and mouse-accessible links, or the
// anchors made by link() would not reach statusLinkActivated().
void PhotoView::setStatusBar(QLabel* statusBar, QToolButton* licenseButton) {
    _statusBar = statusBar;
    _statusBarLicenseButton = licenseButton;
    if (_statusBar) {
        _statusBar->setTextFormat(Qt::RichText);
        _statusBar->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(_statusBar, &QLabel::linkActivated, this, &PhotoView::statusLinkActivated);
    }
    if (_statusBarLicenseButton)
        connect(_statusBarLicenseButton, &QToolButton::clicked, this, &PhotoView::licenseClick);
    // Selecting the current index again fills the newly attached widgets for the photo already
    // selected.
    changeSelectedPhoto(_selectedPhoto);
}

void PhotoView::setImageArray(std::vector<pw::PhotoDictionary> imageArray) {
    _imageArray = std::move(imageArray);
    // Lets updatedImage() find a photo's cell from its id without searching the list; rebuilt with
    // each list because the positions change.
    _indexById.clear();
    for (int i = 0; i < int(_imageArray.size()); ++i)
        _indexById.insert(_imageArray[size_t(i)].value(kId), i);
    setFrameWidth(width());
    update();
    // The selection stays at its index; the status line follows the photo now there.
    changeSelectedPhoto(_selectedPhoto);
}

// The height follows from the width and the number of photos: at 500 wide, 9 photos fill 4 columns
// and 3 rows, 345 points high.
void PhotoView::setFrameWidth(int width) {
    resize(width, pw::PhotoGrid(width).height(int(_imageArray.size())));
}

// Keeps the encoded bytes in the cache and the decoded image in memory, the two places thumbnail()
// looks. An image whose photo has left the list in the meantime is still kept, but no cell is
// repainted.
void PhotoView::updatedImage(const QString& id, const QByteArray& imageData, const QImage& image) {
    _cache.cacheData(imageData, id);
    keepThumbnail(id, image);
    const auto index = _indexById.constFind(id);
    if (index != _indexById.cend())
        update(grid().cellRect(*index));
}

// Walks up the ancestors because a QScrollArea puts its viewport between itself and its widget.
// The nearest scroll area is the one moved; without one nothing happens.
void PhotoView::resetScrollToTop() {
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
            area->verticalScrollBar()->setValue(0);
            return;
        }
    }
}

// Null when the index is -1 or lies beyond the list, which changeSelectedPhoto() permits. The
// pointer leads into _imageArray, so it must not be kept across setImageArray().
const pw::PhotoDictionary* PhotoView::selected() const {
    if (_selectedPhoto < 0 || _selectedPhoto >= int(_imageArray.size()))
        return nullptr;
    return &_imageArray[size_t(_selectedPhoto)];
}

// Repaints the old and the new cell, then rebuilds the status line and licence button, even when
// the index is unchanged. A selection frame reaches at most 4 + 7 = 11 points past the inner
// rectangle, less than the 15-point inset, so repainting one cell is enough to erase it.
void PhotoView::changeSelectedPhoto(int index) {
    if (_selectedPhoto >= 0 && _selectedPhoto < int(_imageArray.size()))
        update(grid().cellRect(_selectedPhoto));
    // Kept even beyond the list: the photo that later arrives at the index is the selected one.
    _selectedPhoto = std::max(index, -1);
    const pw::PhotoDictionary* photo = selected();
    // Text, icon, tooltip and cursor are all reset, so nothing of the previously selected photo
    // stays on show.
    if (!photo) {
        setStatusText({});
        if (_statusBarLicenseButton) {
            _statusBarLicenseButton->setIcon({});
            _statusBarLicenseButton->setToolTip({});
            _statusBarLicenseButton->unsetCursor();
        }
        return;
    }
    update(grid().cellRect(_selectedPhoto));
    QString title = photo->value(QStringLiteral("title"));
    if (title.isEmpty())
        title = pf::localizedString("Untitled");
    const QColor text = _statusBar ? _statusBar->palette().color(QPalette::WindowText) : Qt::black;
    QString status = link(QStringLiteral("photo"), title, text);
    const QString owner = photo->value(QStringLiteral("ownername"));
    // Without an owner name the line holds the title alone. The translated " by " is escaped as
    // well, because the label reads the whole string as HTML.
    if (!owner.isEmpty())
        status += pf::localizedString(" by ").toHtmlEscaped() +
                  link(QStringLiteral("owner"), owner, text);
    setStatusText(status);
    if (_statusBarLicenseButton) {
        const QString license = photo->value(QStringLiteral("license"));
        const pw::LicenseEntry entry = _licensesDictionary.value(license);
        _statusBarLicenseButton->setIcon(QPixmap::fromImage(entry.image));
        _statusBarLicenseButton->setIconSize(entry.image.size());
        _statusBarLicenseButton->setToolTip(entry.name);
        // The other branch must unset the cursor, or the hand from the previously selected photo
        // would remain on licence "0".
        if (license != u"0")
            _statusBarLicenseButton->setCursor(Qt::PointingHandCursor);
        else
            _statusBarLicenseButton->unsetCursor();
    }
}

// A point outside the photos' cells clears the selection. An unchanged choice is left alone, which
// also leaves a text from showStatusMessage() in place.
void PhotoView::selectPoint(QPoint point) {
    const std::optional<int> index = grid().indexAt(point, int(_imageArray.size()));
    const int chosen = index.value_or(-1);
    if (chosen != _selectedPhoto)
        changeSelectedPhoto(chosen);
}

// Escaped because the label shows rich text. The message lasts until the status text is set again,
// for instance by a change of selection.
void PhotoView::showStatusMessage(const QString& message) {
    setStatusText(message.toHtmlEscaped());
}

void PhotoView::setStatusText(const QString& richText) {
    if (_statusBar)
        _statusBar->setText(richText);
}

// The page URL is built at the click from the photo then selected; the link itself carries just
// the word naming the page.
void PhotoView::statusLinkActivated(const QString& target) {
    const pw::PhotoDictionary* photo = selected();
    if (!photo)
        return;
    if (target == u"photo")
        openUrl(pw::photoPageUrl(_configuration.pageHost, *photo));
    else if (target == u"owner")
        openUrl(pw::ownerPageUrl(_configuration.pageHost, *photo));
}

void PhotoView::licenseClick() {
    if (const pw::PhotoDictionary* photo = selected())
        openUrl(_licensesDictionary.value(photo->value(QStringLiteral("license"))).url);
}

// The links, the licence button and the double click all pass through here, so anything but an
// http(s) URL, such as the empty one a URL builder returns for a bad field, is dropped in one
// place.
void PhotoView::openUrl(const QUrl& url) {
    if (pw::ServiceRequester::isWebUrl(url) && _urlOpener)
        _urlOpener(url);
}

// Copies the address of the full-size image, not its pixels, both as a URL and as plain text for
// programs that paste only text.
void PhotoView::copy() {
    const pw::PhotoDictionary* photo = selected();
    if (!photo)
        return;
    const QUrl url = pw::fullSizeUrl(_configuration.imageHost, *photo);
    if (url.isEmpty())
        return;
    auto data = std::make_unique<QMimeData>();
    data->setUrls({url});
    data->setText(url.toString());
    // The clipboard takes ownership of the data, hence release().
    QApplication::clipboard()->setMimeData(data.release());
}

// Null for an index outside the list, a photo without a full-size URL or one without a thumbnail.
// mouseMoveEvent() relies on the last condition when it uses the thumbnail as the drag picture.
std::unique_ptr<QMimeData> PhotoView::dragMimeData(int index) {
    if (index < 0 || index >= int(_imageArray.size()))
        return nullptr;
    const pw::PhotoDictionary& photo = _imageArray[size_t(index)];
    const QUrl url = pw::fullSizeUrl(_configuration.imageHost, photo);
    if (url.isEmpty() || !thumbnail(photo.value(kId)))
        return nullptr;
    return pw::photoMimeData(photo, url);
}

void PhotoView::downloadImage(const pw::PhotoDictionary& photo) {
    if (_downloadManager)
        _downloadManager->downloadImage(photo);
}

// Tries the images in memory, then decodes the cached bytes and keeps the result. Null means that
// no usable image is at hand, and drawPhoto() then asks for a download. _thumbnails owns the
// image, and a later insertion may evict it, so use the pointer at once and do not store it.
const QImage* PhotoView::thumbnail(const QString& id) {
    if (const QImage* kept = _thumbnails.object(id))
        return kept;
    const std::optional<QByteArray> data = _cache.cachedDataForPath(id);
    if (!data)
        return nullptr;
    const std::optional<QImage> image = pw::decodedThumbnail(*data);
    if (!image)
        return nullptr;
    keepThumbnail(id, *image);
    // Looked up again because QCache discards an item whose cost exceeds its limit; the result is
    // then null.
    return _thumbnails.object(id);
}

void PhotoView::keepThumbnail(const QString& id, const QImage& image) {
    // The inner rectangle has the same size at any grid width, so a grid one cell wide serves to
    // get it: 115 - 2 * 15 = 85 points each way.
    const QSize inner = pw::PhotoGrid(pw::PhotoGrid::kCellSize).innerRect(0).size();
    // Shrinks but never enlarges: 170 by 100 becomes 85 by 50, while 60 by 40 stays as it is.
    QImage fitted = image.width() > inner.width() || image.height() > inner.height()
                        ? image.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : image;
    fitted = std::move(fitted).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The cost is in bytes, so the cache's limit counts bytes too: a full 85 by 85 image costs 85
    // * 85 * 4 = 28900. It must be read before the next line moves the image away.
    const qsizetype cost = fitted.sizeInBytes();
    _thumbnails.insert(id, new QImage(std::move(fitted)), cost);
}

void PhotoView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const pw::PhotoGrid layout = grid();
    // indexesMeeting() gives whole rows, so the loop still skips cells beside the exposed
    // rectangle. That matters beyond speed: drawing a photo without a thumbnail starts its
    // download, so only exposed cells ask for one.
    const auto [first, end] = layout.indexesMeeting(event->rect(), int(_imageArray.size()));
    for (int index = first; index < end; ++index) {
        if (layout.cellRect(index).intersects(event->rect()))
            drawPhoto(painter, index);
    }
}

void PhotoView::drawPhoto(QPainter& painter, int index) {
    const pw::PhotoDictionary& photo = _imageArray[size_t(index)];
    const QString id = photo.value(kId);
    const QRect inner = grid().innerRect(index);
    const QColor color = photoColor(_colorDb, id);
    QRect framed = inner;
    if (const QImage* image = thumbnail(id)) {
        const QRect placed = centred(image->size(), inner);
        // The frame follows the placed image, not the inner rectangle. It is filled whole, and the
        // image drawn over it leaves a 4-point border.
        framed = placed.adjusted(-kFrameOutset, -kFrameOutset, kFrameOutset, kFrameOutset);
        painter.fillRect(framed, color);
        // Source mode replaces the pixels instead of blending, so the frame colour does not show
        // through transparent parts of the image. The normal mode must come back afterwards, since
        // the same painter draws the other cells.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(placed, *image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        // Painting is what requests a missing image, and each repaint until it arrives requests it
        // again; updatedImage() then repaints the cell with the thumbnail.
        downloadImage(photo);
        const QRect outline = inner.adjusted(-kPlaceholderOutset, -kPlaceholderOutset,
                                             kPlaceholderOutset, kPlaceholderOutset);
        const pf::PlatformPath path =
            pf::bezierPathWithRoundedRect(pf::Rect(float(outline.x()), float(outline.y()),
                                                   float(outline.width()), float(outline.height())),
                                          kPlaceholderRadius);
        QPen pen(color, kPlaceholderLineWidth);
        // Qt measures dashes in line widths: 15 on and 4 off in points.
        pen.setDashPattern({15.0 / kPlaceholderLineWidth, 4.0 / kPlaceholderLineWidth});
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.strokePath(path.toQPainterPath(), pen);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (index == _selectedPhoto) {
        const QRect selection = framed.adjusted(-kSelectionOutset, -kSelectionOutset,
                                                kSelectionOutset, kSelectionOutset);
        // A pen of width 0 is cosmetic: one pixel wide whatever the painter's scale.
        painter.setPen(QPen(Qt::blue, 0));
        painter.setBrush(Qt::NoBrush);
        // drawRect() with such a pen covers one pixel more than the rectangle's width and height,
        // so one is taken off each to stay within `selection`.
        painter.drawRect(selection.adjusted(0, 0, -1, -1));
    }
}

void PhotoView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    selectPoint(event->position().toPoint());
    // Only a left press can begin a drag; pressing another button forgets an earlier start point.
    _dragStart = event->button() == Qt::LeftButton ? std::optional(event->position().toPoint())
                                                   : std::nullopt;
}

void PhotoView::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragStart || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *_dragStart).manhattanLength() <
            QApplication::startDragDistance())
        return;
    // The start point is cleared before exec(), so one press starts at most one drag. The photo
    // dragged is the one under the press, not the one the pointer has reached since.
    const QPoint start = *_dragStart;
    _dragStart.reset();
    selectPoint(start);
    std::unique_ptr<QMimeData> data = dragMimeData(_selectedPhoto);
    if (!data)
        return;
    // Not null here: dragMimeData() has just found this thumbnail and nothing was inserted in
    // between. Its success also shows that _selectedPhoto lies within the list.
    const QImage* image = thumbnail(_imageArray[size_t(_selectedPhoto)].value(kId));
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(data.release());
    drag->setPixmap(QPixmap::fromImage(*image));
    drag->setHotSpot(QPoint(image->width() / 2, image->height() / 2));
    drag->exec(Qt::CopyAction);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so the
// photo is selected again first. In a gap that clears the selection and nothing opens.
void PhotoView::mouseDoubleClickEvent(QMouseEvent* event) {
    selectPoint(event->position().toPoint());
    if (const pw::PhotoDictionary* photo = selected())
        openUrl(pw::photoPageUrl(_configuration.pageHost, *photo));
}

void PhotoView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    // The base class ignores keys it does not use, which passes them on to the parent widget, so a
    // surrounding scroll area can still scroll by keyboard.
    QWidget::keyPressEvent(event);
}
