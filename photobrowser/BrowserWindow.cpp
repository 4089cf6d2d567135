// Building the browser window.
#include "photobrowser/BrowserWindow.h"

#include "photobrowser/FlickrController.h"
#include "photobrowser/PhotoView.h"
#include "platform/services/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace pw {

namespace {

// Builds the window from top to bottom as toolbar, scrolling photo grid and status line, then
// hands the finished widgets to a FlickrController. The build functions fill the member pointers
// that the constructor passes on, so they have to run before the grid and the controller are wired
// up. Width flows from the scroll area to the grid on each resize.
constexpr int kStartColumns = 4;

// Keeps the grid as wide as the visible area; the grid takes the height of its rows.
class PhotoScrollArea : public QScrollArea {
public:
    explicit PhotoScrollArea(PhotoView* view) : _view(view) {
        setWidget(view);
        // With resizing on, the scroll area would set the grid's size itself; here it gets only a
        // width, from resizeEvent.
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A bar that came and went with the number of rows would change the viewport's width, and
        // with it the grid's.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setAutoFillBackground(true);
        QPalette palette = viewport()->palette();
        palette.setColor(QPalette::Window, Qt::white);
        viewport()->setPalette(palette);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // The viewport's width leaves out the scroll bar, so no column ends up beneath it.
        _view->setFrameWidth(viewport()->width());
    }

private:
    // Not owned through this pointer: setWidget made the view a child of the scroll area, which
    // deletes it.
    PhotoView* _view;
};

} // namespace

BrowserWindow::BrowserWindow(const SnapgroveConfiguration& configuration,
                             const QString& supportFolder, KVCache& cache, PhotoColorDb& colorDb,
                             QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(pf::localizedString("Snapgrove"));
    _photoView = new PhotoView(configuration, cache, &colorDb);
    auto* scrollArea = new PhotoScrollArea(_photoView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(buildToolbar());
    layout->addWidget(scrollArea, 1);
    layout->addWidget(buildStatusLine());
    // Both widgets are created by buildStatusLine, so this has to follow it.
    _photoView->setStatusBar(_statusBar, _licenseButton);
    resize(PhotoGrid::kCellSize * kStartColumns + 60, 620);

    _controller = std::make_unique<FlickrController>(configuration, supportFolder, &colorDb);
    // The controller gets its widgets before awakeFromNib, the last step, when all of them exist
    // and are laid out.
    _controller->setOutlets({_photoView, _progressIndicator, _searchField, _colorButton,
                             _refreshButton, _groupChooser});
    _controller->awakeFromNib();
}

BrowserWindow::~BrowserWindow() {
    // Destroyed first, while the widgets it was given still exist; the QWidget base deletes them
    // as children only after this body and the members are done.
    _controller.reset();
}

// The widgets start without a parent; the row gives them to the bar, and the window's layout then
// takes the bar, so Qt's parent chain frees them all.
QWidget* BrowserWindow::buildToolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    _groupChooser = new QComboBox;
    _groupChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    _searchField = new QLineEdit;
    _searchField->setPlaceholderText(pf::localizedString("Search"));
    _searchField->setClearButtonEnabled(true);
    _colorButton = new QToolButton;
    _colorButton->setText(pf::localizedString("Colour"));
    _colorButton->setCheckable(true);
    _colorButton->setToolTip(pf::localizedString("Show photos of a chosen colour"));
    _progressIndicator = new QProgressBar;
    _progressIndicator->setTextVisible(false);
    _progressIndicator->setMaximumWidth(60);
    _refreshButton = new QToolButton;
    _refreshButton->setAutoRaise(true);
    row->addWidget(_groupChooser);
    // The only stretch in the row, so the search field takes up the spare width.
    row->addWidget(_searchField, 1);
    row->addWidget(_colorButton);
    row->addWidget(_progressIndicator);
    row->addWidget(_refreshButton);
    return bar;
}

QWidget* BrowserWindow::buildStatusLine() {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(2, 0, 2, 0);
    _statusBar = new QLabel;
    _statusBar->setMinimumWidth(1); // long titles are cut, never widen the window
    _licenseButton = new QToolButton;
    _licenseButton->setAutoRaise(true);
    row->addWidget(_statusBar, 1);
    row->addWidget(_licenseButton);
    return line;
}

} // namespace pw
