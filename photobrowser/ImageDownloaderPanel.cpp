// The full-size download sheet.
#include "photobrowser/ImageDownloaderPanel.h"

#include "photobrowser/FullSizeImage.h"
#include "photobrowser/ServiceRequester.h"
#include "photobrowser/SnapgroveResources.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"
#include "platform/services/QtEntryGuard.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Downloads one full-size picture in a sheet, with a preview while it arrives, and hands the
// caller a picture or nothing. The address is vetted first, and leads either to a transfer or to a
// message in the same sheet. Progress drives a timer that repaints the preview; the end of the
// transfer decodes the whole body and decides whether OK is available. The buttons end in
// endSheet(), the loss of the dialog in panelDestroyed(); whichever comes first takes the
// completion, so the caller is not answered twice.
const QString kLicense = QStringLiteral("license");
const QString kImageUrl = QStringLiteral("imageUrl");
constexpr int kSpinnerWidth = 80;

// The caller's code runs from a button or a timer: nothing it throws reaches Qt.
void answer(const ImageDownloaderPanel::Completion& completion, std::optional<pf::Image> result) {
    pf::guardQtEntry(QStringLiteral("Download"), nullptr,
                     [&] { completion(std::move(result)); });
}

QPixmap previewPixmap(const QImage& image) {
    // previewSize() settles the size, so the scaling below applies it as given, and an image that
    // already has it is not resampled.
    const QSize size = pw::previewSize(image.size());
    if (image.size() == size)
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// The panel is created without a parent and schedules its own deletion when the sheet ends, so the
// returned pointer must not be used after the completion has run. A refused address still opens
// the sheet, with the reason in place of the picture.
ImageDownloaderPanel* ImageDownloaderPanel::beginDownloadImageFromURLDictionary(
    const pw::SnapgroveConfiguration& configuration, const pw::PhotoDictionary& photo,
    QWidget* window, Completion completion) {
    auto* panel = new ImageDownloaderPanel(configuration, window, std::move(completion));
    panel->showLicense(photo.value(kLicense, QStringLiteral("0")));
    // In strict mode a malformed address gives an empty URL; the refusal below then quotes the raw
    // text instead, cut to 200 characters.
    const QUrl url(photo.value(kImageUrl), QUrl::StrictMode);
    if (!pw::ServiceRequester::isWebUrl(configuration.imageHost))
        panel->refuse(pf::localizedString("No photo service is configured."));
    else if (!pw::ServiceRequester::isAllowed(url, {configuration.imageHost}))
        panel->refuse(pf::localizedString("The photo's address is not on the photo service's "
                                          "image host: %1")
                          .arg(url.isEmpty() ? photo.value(kImageUrl).left(200)
                                             : url.toDisplayString().left(200)));
    else
        panel->startDownloadImageFromURL(url);
    // The sheet takes its fixed size before it has a platform window: platforms that cannot
    // take size hints (the offscreen one) would warn when it is set at show time.
    panel->_imageDownloadPanel->layout()->activate();
    // Returns at once; the outcome arrives later through the completion.
    panel->_imageDownloadPanel->open();
    return panel;
}

ImageDownloaderPanel::ImageDownloaderPanel(const pw::SnapgroveConfiguration& configuration,
                                           QWidget* window, Completion completion)
    : _configuration(configuration), _completion(std::move(completion)),
      _urlOpener([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    _previewTimer.setSingleShot(true);
    _previewTimer.setInterval(kPreviewInterval);
    connect(&_previewTimer, &QTimer::timeout, this, &ImageDownloaderPanel::updatePreview);
    buildPanel(window);
}

ImageDownloaderPanel::~ImageDownloaderPanel() {
    // The call goes before the requester whose network manager carries it.
    _connection.reset();
    if (_imageDownloadPanel) {
        // Cut before the delete, or the dialog's destroyed signal would run panelDestroyed() on an
        // object already in its destructor.
        _imageDownloadPanel->disconnect(this);
        delete _imageDownloadPanel;
    }
}

void ImageDownloaderPanel::buildPanel(QWidget* window) {
    _imageDownloadPanel = new QDialog(window);
    _imageDownloadPanel->setObjectName(QStringLiteral("DownloadPanel"));
    _imageDownloadPanel->setWindowTitle(pf::localizedString("Download"));
    _imageView = new QLabel;
    _imageView->setAlignment(Qt::AlignCenter);
    _imageView->setWordWrap(true);
    _imageView->setTextFormat(Qt::PlainText); // messages quote addresses from a drop
    _imageView->setFrameShape(QFrame::StyledPanel);
    // The whole preview box lies inside the frame.
    const int frame = 2 * _imageView->frameWidth();
    _imageView->setFixedSize(pw::kPreviewBox + QSize(frame, frame));
    _rightsButton = new QPushButton;
    _rightsButton->setFlat(true);
    _rightsButton->setIconSize(QSize(88, 31));
    _spinner = new QProgressBar;
    _spinner->setTextVisible(false);
    _spinner->setFixedWidth(kSpinnerWidth);
    // The range 0 to 1 is the idle state; a transfer switches to 0 to 0, which Qt shows as a busy
    // indicator.
    _spinner->setRange(0, 1);
    _spinner->hide();
    _cancelButton = new QPushButton(pf::localizedString("Cancel"));
    _okButton = new QPushButton(pf::localizedString("OK"));
    _okButton->setDefault(true);
    // Stays off until finishedDownload() finds a decoded picture, so Return cannot accept an empty
    // sheet although OK is the default button.
    _okButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_rightsButton);
    buttons->addStretch(1);
    buttons->addWidget(_spinner);
    buttons->addWidget(_cancelButton);
    buttons->addWidget(_okButton);
    auto* layout = new QVBoxLayout(_imageDownloadPanel);
    layout->addWidget(_imageView);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(_cancelButton, &QPushButton::clicked, this, &ImageDownloaderPanel::cancelDownload);
    connect(_okButton, &QPushButton::clicked, this, &ImageDownloaderPanel::okDownload);
    connect(_rightsButton, &QPushButton::clicked, this, &ImageDownloaderPanel::rightsButton);
    // Escape and the window's close button cancel.
    connect(_imageDownloadPanel, &QDialog::rejected, this, &ImageDownloaderPanel::cancelDownload);
    connect(_imageDownloadPanel, &QObject::destroyed, this, &ImageDownloaderPanel::panelDestroyed);
}

void ImageDownloaderPanel::showLicense(const QString& license) {
    // An unknown licence counts as "0", all rights reserved. The stored value also forms the
    // icon's name and the key that rightsButton() looks up, so both work with a known licence.
    _license = pw::isKnownLicense(license) ? license : QStringLiteral("0");
    const bool someRights = _license != u"0";
    _rightsButton->setText(someRights ? pf::localizedString("Some Rights Reserved.")
                                      : pf::localizedString("All Rights Reserved."));
    QFont font = _rightsButton->font();
    font.setUnderline(someRights);
    _rightsButton->setFont(font);
    _rightsButton->setIcon(
        QPixmap::fromImage(pw::bundledImage(QStringLiteral("License_%1.tif").arg(_license))));
}

void ImageDownloaderPanel::startDownloadImageFromURL(const QUrl& url) {
    _url = url;
    // Made for this one transfer and allowed the image host alone; a refused sheet has none.
    _requester = std::make_unique<pw::ServiceRequester>(QList<QUrl>{_configuration.imageHost});
    _requester->setTransferTimeout(kTimeout);
    _spinner->setRange(0, 0); // busy
    _spinner->show();
    _connection = _requester->get(url, pw::kMaxFullSizeBytes, [this](pw::ServiceResponse reply) {
        connectionDidFinish(reply.ok, reply.body, reply.error);
    });
    _connection->setProgressHandler([this] { receivedData(); });
}

// Ends in the same state as a failed transfer: `_image` is empty, so OK stays disabled and the
// message remains until the user cancels.
void ImageDownloaderPanel::refuse(const QString& message) {
    showMessage(message);
    finishedDownload();
}

void ImageDownloaderPanel::receivedData() {
    // A running timer is left alone, so ten chunks within one interval cost one decoding.
    // Restarting it for each chunk would put the preview off for as long as data kept flowing.
    if (!_previewTimer.isActive())
        _previewTimer.start();
}

void ImageDownloaderPanel::updatePreview() {
    if (!_connection)
        return;
    // Data that cannot be decoded yet leaves the previous preview standing.
    if (std::optional<QImage> preview = pw::decodedPreview(_connection->bodySoFar()))
        _imageView->setPixmap(QPixmap::fromImage(*preview));
}

void ImageDownloaderPanel::connectionDidFinish(bool ok, const QByteArray& body,
                                               const QString& error) {
    // Stopped first, so that a late preview cannot paint over the final picture or the error
    // message.
    _previewTimer.stop();
    // The requester stays: its network manager is still delivering this reply.
    _connection.reset();
    if (!ok) {
        pf::logMessage(QStringLiteral("Connection failed! Error - %1 %2")
                           .arg(error, _url.toDisplayString()));
        showMessage(pf::localizedString("The download failed: %1").arg(error));
    } else {
        QString problem;
        // Keeps the picture at full size for the caller; the view gets a scaled copy.
        _image = pw::decodedFullSizeImage(body, &problem);
        if (_image)
            _imageView->setPixmap(previewPixmap(*_image));
        else
            showMessage(pf::localizedString("The download gave no picture: %1").arg(problem));
    }
    finishedDownload();
}

void ImageDownloaderPanel::finishedDownload() {
    _spinner->setRange(0, 1);
    _spinner->hide();
    // Without a picture there is nothing to place: only Cancel ends the sheet.
    _okButton->setEnabled(bool(_image));
}

void ImageDownloaderPanel::showMessage(const QString& message) {
    _imageView->setPixmap({});
    _imageView->setText(message);
}

// Serves the Cancel button, Escape and the window's close button alike; the caller gets nullopt,
// as it does when the window goes away.
void ImageDownloaderPanel::cancelDownload() {
    endSheet(std::nullopt);
}

void ImageDownloaderPanel::okDownload() {
    // The button is null once the dialog is gone, and disabled while there is no picture.
    if (!_okButton || !_okButton->isEnabled())
        return;
    if (_image)
        endSheet(pf::Image(*_image, pf::Image::DefaultResolution));
    else
        endSheet(std::nullopt);
}

void ImageDownloaderPanel::rightsButton() {
    const QUrl url = pw::bundledLicenses().value(_license).url;
    // A licence with no valid address makes the click do nothing.
    if (url.isValid())
        _urlOpener(url);
}

// Takes the completion first, then tears the sheet down, and answers last, so the caller's code
// runs with the transfer stopped and the sheet hidden. A second call finds no completion and
// returns.
void ImageDownloaderPanel::endSheet(std::optional<pf::Image> result) {
    if (!_completion)
        return;
    Completion completion = std::move(_completion);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
    // the test above.
    _completion = nullptr;
    _previewTimer.stop();
    _connection.reset(); // aborts a running transfer: its reply is never heard of
    if (_imageDownloadPanel) {
        // Keeps the dialog's coming destruction from calling panelDestroyed().
        _imageDownloadPanel->disconnect(this);
        _imageDownloadPanel->hide();
        // Deferred because this usually runs inside a signal of the dialog or one of its buttons,
        // and deleting the sender there would pull it away under its own call. The panel is
        // deferred below for the same reason.
        _imageDownloadPanel->deleteLater();
    }
    deleteLater();
    answer(completion, std::move(result));
}

void ImageDownloaderPanel::panelDestroyed() {
    // The window went with its sheet open: the transfer stops now; the caller hears of it once
    // the window is gone, so that it never meets a window half destroyed.
    _previewTimer.stop();
    _connection.reset();
    // Cleared so that later code cannot reach deleted widgets; okDownload() tests for this.
    _imageView = nullptr; // the widgets went with the panel
    _spinner = nullptr;
    _okButton = nullptr;
    _cancelButton = nullptr;
    _rightsButton = nullptr;
    if (!_completion)
        return;
    Completion completion = std::move(_completion);
    _completion = nullptr;
    // Bound to `this`: if the panel is destroyed before the event loop comes round, the call is
    // dropped and the caller is not answered.
    QTimer::singleShot(0, this, [this, completion = std::move(completion)] {
        // Deletion is only scheduled here, so the panel still exists while the caller is being
        // answered.
        deleteLater();
        answer(completion, std::nullopt);
    });
}
