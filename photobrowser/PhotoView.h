// The grid of photo thumbnails: layout, drawing, selection, the status line, copy and drag.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/PhotoGrid.h"
#include "photobrowser/SnapgroveConfiguration.h"
#include "photobrowser/SnapgroveResources.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ImageDownloadManager;
class KVCache;
class PhotoColorDb;
class QLabel;
class QMimeData;
class QToolButton;

// Shows the photos it is given in a PhotoGrid as wide as the view, each thumbnail centred in
// its cell on a frame of the photo's mean colour, or a dashed outline while the thumbnail is
// missing (and asked for). Thumbnails come from a memory cache of decoded images, then from the
// disk cache, then from the network. Selecting a photo shows its title and owner as links and
// its licence image in the status line; a double click opens the photo's page; copy puts the
// full-size image's URL on the clipboard; a photo whose thumbnail is at hand can be dragged
// out. Main thread only.
class PhotoView : public QWidget {
public:
    // Bytes of decoded thumbnails kept in memory, the least recently drawn going first.
    static constexpr int kThumbnailMemoryBytes = 32 * 1024 * 1024;

    using UrlOpener = std::function<void(const QUrl&)>;

    PhotoView(const pw::SnapgroveConfiguration& configuration, KVCache& cache,
              PhotoColorDb* colorDb, QWidget* parent = nullptr);
    ~PhotoView() override;

    // The status line's text and licence image; not owned.
    void setStatusBar(QLabel* statusBar, QToolButton* licenseButton);
    // Opens links (photo, owner and licence pages); QDesktopServices by default.
    void setUrlOpener(UrlOpener opener) { _urlOpener = std::move(opener); }

    // Shows `imageArray`; the selected index stays, the status line shows the photo now there.
    void setImageArray(std::vector<pw::PhotoDictionary> imageArray);
    const std::vector<pw::PhotoDictionary>& imageArray() const { return _imageArray; }
    // Lays the grid out for `width` and takes the height of its rows.
    void setFrameWidth(int width);
    pw::PhotoGrid grid() const { return pw::PhotoGrid(width()); }

    // A thumbnail arrived: kept in the disk and memory caches, its cell repainted.
    void updatedImage(const QString& id, const QByteArray& imageData, const QImage& image);
    void resetScrollToTop();

    // The selected photo's index, or -1 when no photo of the list is selected.
    int selectedPhoto() const { return selected() ? _selectedPhoto : -1; }
    // Selects photo `index`; an index outside the list selects none and empties the status line
    // (until a photo comes to that index).
    void changeSelectedPhoto(int index);
    // Selects the photo under `point`, or none when no photo's cell holds it.
    void selectPoint(QPoint point);
    // Shows `message` in the status line in place of a photo's title.
    void showStatusMessage(const QString& message);
    // Puts the selected photo's full-size URL on the clipboard (URL and text).
    void copy();
    // The drag payload of photo `index`; nothing while its thumbnail is not at hand.
    std::unique_ptr<QMimeData> dragMimeData(int index);
    void licenseClick();

    ImageDownloadManager& downloadManager() { return *_downloadManager; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startImageDownloadManager();
    void downloadImage(const pw::PhotoDictionary& photo);
    // The thumbnail of `id` from memory, else from the disk cache; nothing when neither has it.
    const QImage* thumbnail(const QString& id);
    void keepThumbnail(const QString& id, const QImage& image);
    void drawPhoto(QPainter& painter, int index);
    void setStatusText(const QString& richText);
    void openUrl(const QUrl& url);
    void statusLinkActivated(const QString& link);
    const pw::PhotoDictionary* selected() const;

    pw::SnapgroveConfiguration _configuration;
    KVCache& _cache;
    PhotoColorDb* _colorDb;
    std::unique_ptr<ImageDownloadManager> _downloadManager;
    QLabel* _statusBar = nullptr;
    QToolButton* _statusBarLicenseButton = nullptr;
    QMap<QString, pw::LicenseEntry> _licensesDictionary;
    std::vector<pw::PhotoDictionary> _imageArray;
    QHash<QString, int> _indexById; // photo id -> index in _imageArray
    int _selectedPhoto = -1;        // may lie beyond the list
    // Decoded thumbnails by photo id, fit into the inner cell; cost in bytes.
    QCache<QString, QImage> _thumbnails{kThumbnailMemoryBytes};
    UrlOpener _urlOpener;
    std::optional<QPoint> _dragStart;
};
