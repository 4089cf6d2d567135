// One item of a window toolbar: its identifier, labels, image, size limits and the action it sends.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidgetAction>

namespace pf {

class CommandRouter;

// The toolbar shows an item without a view as a button with its image and label; an item with a
// view (setView) shows the view. The action is sent through the window's command router by
// name, with the item's tag; an item without an action name sends nothing. The palette label is
// the name the customisation palette shows.
class ToolbarItem : public QWidgetAction {
    Q_OBJECT

public:
    explicit ToolbarItem(const QString& itemIdentifier, QObject* parent = nullptr);

    const QString& itemIdentifier() const { return _itemIdentifier; }
    QString label() const { return text(); }
    void setLabel(const QString& label) { setText(label); }
    const QString& paletteLabel() const { return _paletteLabel; }
    void setPaletteLabel(const QString& label) { _paletteLabel = label; }
    QIcon image() const { return icon(); }
    void setImage(const QIcon& image) { setIcon(image); }
    const QByteArray& actionName() const { return _actionName; }
    void setActionName(const QByteArray& action) { _actionName = action; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // Empty sizes: the toolbar's own.
    QSize minSize() const { return _minSize; }
    void setMinSize(QSize size) { _minSize = size; }
    QSize maxSize() const { return _maxSize; }
    void setMaxSize(QSize size) { _maxSize = size; }
    // The item takes over `view` (a widget of its own, shown in one toolbar at a time).
    void setView(QWidget* view);
    QWidget* view() const { return defaultWidget(); }

    // Called after every validation pass of the router over its items: an item with a view
    // enables it here. The default does nothing (plain items are validated by the router).
    virtual void validate(CommandRouter& router);

private:
    QString _itemIdentifier;
    QString _paletteLabel;
    QByteArray _actionName;
    QSize _minSize;
    QSize _maxSize;
    int _tag = 0;
};

} // namespace pf
