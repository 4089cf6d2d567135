// Entry point of the Snapgrove photo-browser library, the one class the program reaches it through.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/SnapgroveConfiguration.h"
#include "photobrowser/SnapgroveExport.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>

class PhotoColorDb;
class QWidget;

namespace pw {
class BrowserWindow;
}

// The process-wide browser, built on first use, and the full-size download of a dropped photo.
// Main thread only; everything needs a QApplication.
class SNAPGROVE_EXPORT Snapgrove {
public:
    // Gets the full-size image (one point per pixel) or nothing; called exactly once.
    using DownloadCompletion = std::function<void(std::optional<pf::Image>)>;

    // The library's version, "major.minor"; the program asks for it at start so that a missing
    // library stops it before it starts.
    static const char* version();

    // The photo service's hosts and key, handed in by the program before the browser is used;
    // empty (nothing is requested) until then. The library keeps its own copy: it reads no
    // settings of the program.
    static void setConfiguration(const pw::SnapgroveConfiguration& configuration);
    static pw::SnapgroveConfiguration configuration();

    // The shared instance, made on the first call; nullptr without a QApplication. It lives
    // until the application object goes.
    static Snapgrove* sharedSnapgrove();

    // Opens a download sheet of its own on `window` for the photo's "imageUrl" and returns at
    // once. `completion` hears the image when the user presses OK after the download ended, or
    // nothing (cancelled, failed, refused, or the window closed first). Callers accept the
    // drop first, open the sheet from a zero timer, and place the image only if their window
    // and document still exist when the completion runs.
    static void beginDownloadImageFromURLDictionary(const pw::PhotoDictionary& photo,
                                                    QWidget* window,
                                                    DownloadCompletion completion);

    ~Snapgrove();
    Snapgrove(const Snapgrove&) = delete;
    Snapgrove& operator=(const Snapgrove&) = delete;

    // True once the browser window was built.
    bool nibLoaded() const { return _nibLoaded; }
    // Builds the browser window when it does not exist yet.
    void checkAndLoadNib();
    // Shows the browser window in front when it is hidden, hides it otherwise.
    void showHideBrowser();
    // False while the browser window was never built (asking does not build it), else whether
    // it is shown.
    bool isVisible() const;
    // The browser window; nullptr before it was built.
    QWidget* browserWindow() const;

private:
    Snapgrove();

    std::unique_ptr<PhotoColorDb> _colorDb; // outlives the window
    std::unique_ptr<pw::BrowserWindow> _snapgroveWindow;
    bool _nibLoaded = false;
};
