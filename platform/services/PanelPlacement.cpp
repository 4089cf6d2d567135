// Panels placed beside the document window rather than over it.
#include "platform/services/PanelPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace pf {

std::optional<int> leftEdgeBesideWindow(const QRect& window, int panelWidth, const QRect& screen,
                                        int gap) {
    const int right = window.x() + window.width() + gap;
    if (right + panelWidth <= screen.x() + screen.width())
        return right;
    const int left = window.x() - gap - panelWidth;
    if (left >= screen.x())
        return left;
    return std::nullopt;
}

namespace {

bool isDocumentWindow(const QWidget& top) {
    return top.isVisible() && top.windowType() == Qt::Window;
}

} // namespace

QWidget* frontDocumentWindow() {
    QWidget* first = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!isDocumentWindow(*top))
            continue;
        if (top->isActiveWindow())
            return top;
        if (!first)
            first = top;
    }
    return first;
}

QWidget* documentWindowAt(QPoint point) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (isDocumentWindow(*top) && top->frameGeometry().contains(point))
            return top;
    return frontDocumentWindow();
}

void movePanel(QWidget& panel, QPoint place, QPoint anchor) {
    const QWidget* window = documentWindowAt(anchor);
    const QScreen* screen = window ? window->screen() : nullptr;
    if (screen)
        if (const std::optional<int> x = leftEdgeBesideWindow(
                window->frameGeometry(), panel.frameGeometry().width(), screen->availableGeometry()))
            place.setX(*x);
    // The frame's corner goes to `place`, title bar included. A panel shown but not yet
    // decorated by the window system has no title bar's height to count: it is asked to keep
    // its frame's corner where it is placed once the decorations come.
    QWindow* shown = panel.windowHandle();
    if (shown && shown->isVisible() && panel.frameGeometry() == panel.geometry())
        shown->setFramePosition(place);
    else
        panel.move(place);
}

} // namespace pf
