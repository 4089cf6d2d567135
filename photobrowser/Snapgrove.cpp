// Entry point of the Snapgrove photo-browser library.
#include "photobrowser/Snapgrove.h"

#include "photobrowser/BrowserWindow.h"
#include "photobrowser/ImageDownloaderPanel.h"
#include "photobrowser/KVCache.h"
#include "photobrowser/PhotoColorDb.h"

#include <QApplication>

namespace {

// Keeps one configuration and one browser object for the whole process, and builds the browser
// window only when something first needs it. Showing the browser and starting a download both lead
// to checkAndLoadNib(), which hands the window the configuration as it stands at that moment, so
// setConfiguration() belongs before either.
pw::SnapgroveConfiguration& processConfiguration() {
    static pw::SnapgroveConfiguration configuration;
    return configuration;
}

Snapgrove* sharedInstance = nullptr;

// Runs as the application object goes, before its widgets are torn down.
void destroySharedInstance() {
    // Clearing the pointer lets sharedSnapgrove() make a fresh instance, and register this routine
    // again, should another QApplication be created later.
    delete sharedInstance;
    sharedInstance = nullptr;
}

} // namespace

const char* Snapgrove::version() {
    return "0.1";
}

void Snapgrove::setConfiguration(const pw::SnapgroveConfiguration& configuration) {
    processConfiguration() = configuration;
}

pw::SnapgroveConfiguration Snapgrove::configuration() {
    return processConfiguration();
}

Snapgrove* Snapgrove::sharedSnapgrove() {
    // The cast also fails for a plain QCoreApplication or QGuiApplication, under which widgets
    // can't exist.
    if (!sharedInstance && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        sharedInstance = new Snapgrove;
        qAddPostRoutine(destroySharedInstance);
    }
    return sharedInstance;
}

void Snapgrove::beginDownloadImageFromURLDictionary(const pw::PhotoDictionary& photo,
                                                    QWidget* window,
                                                    DownloadCompletion completion) {
    // Without a QApplication only the window is skipped: the panel still gets the call and the
    // completion.
    if (Snapgrove* shared = sharedSnapgrove())
        shared->checkAndLoadNib();
    ImageDownloaderPanel::beginDownloadImageFromURLDictionary(configuration(), photo, window,
                                                              std::move(completion));
}

Snapgrove::Snapgrove() = default;

Snapgrove::~Snapgrove() {
    // The window was given a reference to the colour database, so it has to go first.
    _snapgroveWindow.reset();
    _colorDb.reset();
}

void Snapgrove::checkAndLoadNib() {
    if (_nibLoaded)
        return;
    _nibLoaded = true;
    const QString supportFolder = PhotoColorDb::defaultFolderPath();
    _colorDb = std::make_unique<PhotoColorDb>(supportFolder);
    _snapgroveWindow = std::make_unique<pw::BrowserWindow>(configuration(), supportFolder,
                                                           KVCache::sharedCache(), *_colorDb);
}

void Snapgrove::showHideBrowser() {
    checkAndLoadNib();
    if (!isVisible()) {
        _snapgroveWindow->show();
        _snapgroveWindow->raise();
        _snapgroveWindow->activateWindow();
    } else {
        _snapgroveWindow->hide();
    }
}

bool Snapgrove::isVisible() const {
    // The flag is tested first because the window pointer is null until the build.
    return _nibLoaded && _snapgroveWindow->isVisible();
}

QWidget* Snapgrove::browserWindow() const {
    return _snapgroveWindow.get();
}
