// The photo browser's window: group chooser, search field, colour filter, refresh button, the
// photo grid and the status line.
#pragma once

#include "photobrowser/SnapgroveConfiguration.h"

#include <QWidget>

#include <memory>

class FlickrController;
class KVCache;
class PhotoColorDb;
class PhotoView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace pw {

// Builds the browser's widgets and its controller, and chooses the first group. Photo lists are
// kept in `supportFolder`, thumbnails in `cache`, mean colours in `colorDb`; the stores must
// outlive the window. Destroying the window abandons every running download.
class BrowserWindow : public QWidget {
public:
    BrowserWindow(const SnapgroveConfiguration& configuration, const QString& supportFolder,
                  KVCache& cache, PhotoColorDb& colorDb, QWidget* parent = nullptr);
    ~BrowserWindow() override;

    FlickrController& controller() { return *_controller; }
    PhotoView& photoView() { return *_photoView; }
    QComboBox& groupChooser() { return *_groupChooser; }
    QLineEdit& searchField() { return *_searchField; }
    QToolButton& colorButton() { return *_colorButton; }
    QToolButton& refreshButton() { return *_refreshButton; }
    QProgressBar& progressIndicator() { return *_progressIndicator; }
    QLabel& statusBar() { return *_statusBar; }
    QToolButton& licenseButton() { return *_licenseButton; }

private:
    QWidget* buildToolbar();
    QWidget* buildStatusLine();

    QComboBox* _groupChooser;
    QLineEdit* _searchField;
    QToolButton* _colorButton;
    QProgressBar* _progressIndicator;
    QToolButton* _refreshButton;
    PhotoView* _photoView;
    QLabel* _statusBar;
    QToolButton* _licenseButton;
    std::unique_ptr<FlickrController> _controller; // goes first: it drives the widgets
};

} // namespace pw
