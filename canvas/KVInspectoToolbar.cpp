// The paged inspector's button strip and page area.
#include "canvas/KVInspectoToolbar.h"

#include "canvas/ToolbarImages.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

// Builds a row of exclusive buttons and a page area in a window it does not own, then shows one
// page at a time. A click reaches switchToView() through changedButton(); it hides the old page,
// fits the window to the new one and updates title and button. Button ids, _viewsArray and _views
// share one index, and layOut() runs again whenever the window is resized.
void KVInspectoToolbar::addButtonsAndViews(const std::vector<PageDescription>& pages) {
    if (!_window)
        return;
    _viewsArray = pages;
    // Created before the buttons, so they stack above it.
    _background = new QLabel(_window);
    _background->setPixmap(QPixmap::fromImage(pw::toolbarImage(QStringLiteral("background.tif"))));
    _background->setScaledContents(true);
    _matrix = new QButtonGroup(this);
    _matrix->setExclusive(true);
    for (int i = 0; i < int(pages.size()); ++i) {
        auto* button = new QToolButton(_window);
        QIcon faces;
        for (const QSize& size : pages[i].image.availableSizes())
            faces.addPixmap(pages[i].image.pixmap(size), QIcon::Normal, QIcon::Off);
        // The On state is that of a checked button, so the alternate image marks the current page.
        for (const QSize& size : pages[i].alternateImage.availableSizes())
            faces.addPixmap(pages[i].alternateImage.pixmap(size), QIcon::Normal, QIcon::On);
        button->setIcon(faces);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(pages[i].toolTip);
        button->setGeometry(i * ButtonWidth, 0, ButtonWidth, ButtonHeight);
        button->show();
        _matrix->addButton(button, i);
    }
    if (QAbstractButton* first = _matrix->button(0))
        first->setChecked(true);
    connect(_matrix, &QButtonGroup::idClicked, this, &KVInspectoToolbar::changedButton);
    _subContentsView = new QWidget(_window);
    // Every page lives in the page area from now on, shown only while it is the current one.
    for (const PageDescription& page : pages) {
        // Added even for a null view, to keep the indices in step with _viewsArray.
        _views.emplace_back(page.view);
        if (page.view) {
            page.view->hide();
            page.view->setParent(_subContentsView);
        }
    }
    _background->show();
    _subContentsView->show();
    _window->installEventFilter(this);
    // Has to come before the first switch, which reads the page area's height.
    layOut();
    // _viewNumber starts at 0, so without this switchToView(0) would return as already shown.
    _viewNumber = -1;
    switchToView(0);
}

void KVInspectoToolbar::layOut() {
    const int width = _window->width();
    _background->setGeometry(0, 0, width, StripHeight);
    _subContentsView->setGeometry(0, StripHeight, width,
                                  std::max(0, _window->height() - StripHeight));
}

bool KVInspectoToolbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize && _subContentsView)
        layOut();
    return false;
}

void KVInspectoToolbar::switchToView(int index) {
    if (index == -1 || index == _viewNumber)
        return;
    // The pointer is also null once a page's view has been destroyed elsewhere.
    if (index < 0 || index >= int(_views.size()) || !_views[size_t(index)])
        return;
    _viewNumber = index;
    if (_currentSubView)
        _currentSubView->hide();
    _currentSubView = nullptr;

    const PageDescription& page = _viewsArray[size_t(index)];
    QWidget* view = _views[size_t(index)];
    const QSize size = view->size();
    // Window height less page area is what the strip takes: a window of 325 with an area of 300
    // and a page 180 high becomes 325 - 300 + 180 = 205.
    const int area = _subContentsView->height();
    // Keeps the top edge: only the window's size changes, its top left corner stays.
    _window->resize(size.width(), _window->height() - area + size.height());
    // A hidden window gets its resize event only when shown, so the event filter alone would be
    // too late.
    layOut();
    view->move(0, 0);
    view->show();
    _currentSubView = view;
    _window->setWindowTitle(page.title);
    // Keeps the strip right when the switch did not come from a click; setChecked() does not emit
    // idClicked, so this does not loop.
    if (QAbstractButton* button = _matrix->button(index))
        button->setChecked(true);
}

void KVInspectoToolbar::changedButton(int tag) {
    switchToView(tag);
}
