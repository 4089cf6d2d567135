// The canvas: creation, its place in the window, the status line, and the toolbar item factory
// it forwards.
#include "canvas/plView.h"

#include "canvas/CanvasRuler.h"
#include "canvas/CanvasScroller.h"
#include "canvas/DocumentWindowFrame.h"

#include "model/core/kvObject.h"

#include "platform/services/QtEntryGuard.h"
#include "platform/toolbar/ToolbarItem.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTextDocument>

plView::plView(pw::CanvasDocument& document, const pw::CanvasToolFactory& makeTools,
               QWidget* parent)
    : kvOverlayView(parent), _contextMenu(std::make_unique<QMenu>()), _document(document) {
    _viewport.setDelegate(this);
    if (makeTools)
        _tools = makeTools(*this);
    _tools.fillWithStandIns();
    _inputManager = _tools.selection.get();
    setMouseTracking(true);
}

plView::~plView() {
    pf::guardQtEntry(QStringLiteral("Canvas"), nullptr, [this] { cancelGesture(); });
    for (kvObject* object : _observed)
        object->removeAttributeObserver(this);
}

void plView::setOutlets(pw::CanvasScroller* verticalScroller,
                        pw::CanvasScroller* horizontalScroller, QLabel* statusBar) {
    _zoom.setScrollers(verticalScroller, horizontalScroller);
    _statusBar = statusBar;
    for (pw::CanvasScroller* bar : {verticalScroller, horizontalScroller}) {
        if (bar)
            connect(bar, &pw::CanvasScroller::scrolled, this, [this](pw::CanvasScroller* sender) {
                pf::guardQtEntry(QStringLiteral("Canvas"), nullptr,
                                 [&] { _zoom.scroller(sender); });
            });
    }
}

void plView::awakeFromNib() {
    pw::CanvasRuler* vertical = _document.verticalRuler();
    pw::CanvasRuler* horizontal = _document.horizontalRuler();
    if (vertical)
        vertical->setOrientation(1);
    if (horizontal)
        horizontal->setOrientation(0);
    _viewport.setRuler(vertical, 1);
    _viewport.setRuler(horizontal, 0);

    _inputManager = _tools.selection.get();
    statusbarSetAttributedStringValue(_inputManager->startStatusBarMessage());
    showToolInToolbar(0); // the selection tool

    if (QWidget* frameWindow = window(); frameWindow != this) {
        placeWindow(*frameWindow);
        // The decorations are known once the window is shown: placed again then.
        if (!frameWindow->isVisible())
            frameWindow->installEventFilter(this);
    }
    viewportUpdated();
    setFocus(Qt::OtherFocusReason);
    showPage();
}

namespace {

// The client size a document window was given when it was placed.
constexpr const char* PlacedSizeProperty = "placedSize";
// Set once the window was placed at its first showing.
constexpr const char* ShownProperty = "placedWhenShown";

} // namespace

void plView::placeWindow(QWidget& frameWindow) {
    const QRect frame = pw::documentWindowFrame(_document.documentRect().size,
                                                frameWindow.screen()->availableGeometry());
    // The window system adds its decorations around the client area; a window's move places
    // its frame, title bar included, also before the decorations' size is known.
    const QRect client = frameWindow.geometry();
    const QRect decorated = frameWindow.frameGeometry();
    frameWindow.resize(frame.size().shrunkBy(QMargins(client.left() - decorated.left(),
                                                      client.top() - decorated.top(),
                                                      decorated.right() - client.right(),
                                                      decorated.bottom() - client.bottom())));
    frameWindow.move(frame.topLeft());
    frameWindow.setProperty(PlacedSizeProperty, frameWindow.size());
}

bool plView::eventFilter(QObject* watched, QEvent* event) {
    QWidget* frameWindow = window();
    if (watched != frameWindow)
        return kvOverlayView::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !frameWindow->property(ShownProperty).toBool()) {
        frameWindow->setProperty(ShownProperty, true);
        placeWindow(*frameWindow);
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               frameWindow->property(ShownProperty).toBool() &&
               frameWindow->frameGeometry() != frameWindow->geometry()) {
        // Decorated by the window system, whose title bar was not counted at the first
        // placing: a window still of the size it was placed at is fitted again, so that its
        // frame fits the screen.
        frameWindow->removeEventFilter(this);
        if (frameWindow->size() == frameWindow->property(PlacedSizeProperty).toSize())
            placeWindow(*frameWindow);
    }
    return kvOverlayView::eventFilter(watched, event);
}

void plView::showPage() {
    const pf::Rect page = _document.documentRect();
    _viewport.setVisibileArea(page);
    _viewport.setFrameSize(pf::Size(float(width()), float(height())));
    // The scroll bars reach the elements beside the page too.
    updateViewbounds();
}

std::unique_ptr<pf::ToolbarItem> plView::toolbarItemForItemIdentifier(
    pf::Toolbar& toolbar, const QString& itemIdentifier, bool willBeInserted) {
    return _windowToolbar.toolbarItemForItemIdentifier(toolbar, itemIdentifier, willBeInserted);
}

void plView::statusbarSetAttributedStringValue(const pf::AttributedString& text) {
    _statusText = text;
    if (!_statusBar)
        return;
    if (text.isEmpty()) {
        _statusBar->clear();
        return;
    }
    QTextDocument shown;
    text.toTextDocument(shown);
    _statusBar->setText(shown.toHtml());
}

void plView::startObserving(kvObject& object, unsigned options) {
    object.addAttributeObserver(this, options, nullptr);
    _observed.push_back(&object);
}

void plView::stopObserving(kvObject& object) {
    const auto found = std::find(_observed.begin(), _observed.end(), &object);
    if (found == _observed.end())
        return;
    object.removeAttributeObserver(this);
    _observed.erase(found);
}
