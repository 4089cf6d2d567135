// KVInspectoToolbar: turns a panel window into a paged inspector with a strip of page buttons.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QButtonGroup;
class QLabel;
class QWidget;

// Along the top of the window a strip of 23 x 25 buttons (one per page, radio behaviour, the
// alternate image while its page shows) over a 25 pixels high background; below it the page
// area, which shows one page at a time. Showing a page resizes the window to the page's size
// (its top edge stays where it is) and sets the window title to the page's title.
class KVInspectoToolbar : public QObject {
    Q_OBJECT

public:
    // One page: its view (at the size the window takes for it; the page area takes it over and
    // owns it), the window title while it shows, the button's two images and its tool tip.
    struct PageDescription {
        QWidget* view = nullptr;
        QString title;
        QIcon image;
        QIcon alternateImage;
        QString toolTip;
    };

    static constexpr int ButtonWidth = 23;
    static constexpr int ButtonHeight = 25;
    // The strip's height, which the page area leaves free at the top.
    static constexpr int StripHeight = 25;

    KVInspectoToolbar() = default;
    // The window is not owned.
    explicit KVInspectoToolbar(QWidget* window) : _window(window) {}

    // Builds the strip and the page area in the window and shows page 0. Called once.
    void addButtonsAndViews(const std::vector<PageDescription>& pages);
    // Shows page `index`; -1, the page shown and an index outside the pages change nothing.
    void switchToView(int index);
    // The page shown: 0 before addButtonsAndViews, -1 when there are no pages.
    int currentView() const { return _viewNumber; }
    // A page button's action: logs "Button <tag>" and shows that page.
    void changedButton(int tag);

    QButtonGroup* buttons() const { return _matrix; }
    QWidget* pageArea() const { return _subContentsView; }
    QWidget* currentSubView() const { return _currentSubView; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void layOut();

    QPointer<QWidget> _window;
    std::vector<PageDescription> _viewsArray;
    std::vector<QPointer<QWidget>> _views;  // the pages' views, in the page area
    QButtonGroup* _matrix = nullptr;        // owned by this object
    QPointer<QLabel> _background;           // in the window
    QPointer<QWidget> _subContentsView;     // in the window
    QPointer<QWidget> _currentSubView;      // in the page area
    int _viewNumber = 0;
};
