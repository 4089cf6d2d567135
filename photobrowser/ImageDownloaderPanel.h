// The sheet that downloads a dropped photo at full size over a document window.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/SnapgroveConfiguration.h"
#include "platform/graphics/Image.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pw {
class ServiceCall;
class ServiceRequester;
} // namespace pw

// One download sheet: a window-modal dialog on the given window showing the photo's licence
// line, a growing preview and a spinner, with Cancel and OK (enabled once the download ended).
// Every call has its own panel, request layer and state; nothing is shared between sheets.
// The panel owns itself: it deletes itself once its completion has run. Main thread only.
class ImageDownloaderPanel : public QObject {
public:
    // Gets the full-size image (one point per pixel) or nothing; called exactly once.
    using Completion = std::function<void(std::optional<pf::Image>)>;
    using UrlOpener = std::function<void(const QUrl&)>;

    static constexpr std::chrono::milliseconds kTimeout{15000};
    // The preview is decoded again at most this often while bytes arrive.
    static constexpr std::chrono::milliseconds kPreviewInterval{200};

    // Opens the sheet on `window` (with `open()`, no nested event loop) and starts the download
    // of the photo's "imageUrl". The URL must be http(s) on the configured image host, and
    // redirects stay there; otherwise, as without a configured image host, the sheet says why
    // and nothing is requested. `completion` runs when the user closes the sheet (OK: the image,
    // if the download gave one; Cancel: nothing), or with nothing, on a later pass of the event
    // loop, when the window goes first. Answers the panel, valid until the completion ran.
    static ImageDownloaderPanel* beginDownloadImageFromURLDictionary(
        const pw::SnapgroveConfiguration& configuration, const pw::PhotoDictionary& photo,
        QWidget* window, Completion completion);

    ~ImageDownloaderPanel() override;

    QDialog* imageDownloadPanel() const { return _imageDownloadPanel; }
    QLabel& imageView() const { return *_imageView; }
    QProgressBar& spinner() const { return *_spinner; }
    QPushButton& okButton() const { return *_okButton; }
    QPushButton& cancelButton() const { return *_cancelButton; }
    QPushButton& rightsButtonWidget() const { return *_rightsButton; }
    // The licence of the photo this sheet shows.
    const QString& license() const { return _license; }
    // True while the download runs.
    bool isDownloading() const { return _connection != nullptr; }
    // Opens the licence page; QDesktopServices by default.
    void setUrlOpener(UrlOpener opener) { _urlOpener = std::move(opener); }

    void cancelDownload();
    void okDownload();
    void rightsButton();

private:
    ImageDownloaderPanel(const pw::SnapgroveConfiguration& configuration, QWidget* window,
                         Completion completion);
    void buildPanel(QWidget* window);
    void showLicense(const QString& license);
    void startDownloadImageFromURL(const QUrl& url);
    void refuse(const QString& message);
    void receivedData();
    void updatePreview();
    void connectionDidFinish(bool ok, const QByteArray& body, const QString& error);
    void finishedDownload();
    void showMessage(const QString& message);
    void endSheet(std::optional<pf::Image> result);
    void panelDestroyed();

    pw::SnapgroveConfiguration _configuration;
    QPointer<QDialog> _imageDownloadPanel; // owned by the window it sits on
    QLabel* _imageView = nullptr;
    QProgressBar* _spinner = nullptr;
    QPushButton* _okButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QPushButton* _rightsButton = nullptr;
    std::unique_ptr<pw::ServiceRequester> _requester;
    std::unique_ptr<pw::ServiceCall> _connection; // null: no download runs
    QUrl _url;
    std::optional<QImage> _image; // the decoded download, once it ended well
    QString _license = QStringLiteral("0");
    QTimer _previewTimer;
    Completion _completion; // empty once it ran or was scheduled
    UrlOpener _urlOpener;
};
