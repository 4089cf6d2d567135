// Panels placed beside the document window rather than over it.
#include "platform/services/PanelPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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
    const QSize size = panel.frameGeometry().size();
    const QWidget* window = documentWindowAt(anchor);
    const QScreen* screen = window ? window->screen() : QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        panel.move(place);
        return;
    }
    const QRect area = screen->availableGeometry();
    if (window)
        if (const std::optional<int> x = leftEdgeBesideWindow(window->frameGeometry(), size.width(), area))
            place.setX(*x);
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    panel.move(place);
}

} // namespace pf
