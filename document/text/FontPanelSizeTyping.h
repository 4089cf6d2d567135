// The font panel's size field as a text field: a typed size applies when the user commits it.
#pragma once

#include <QObject>

class QFontDialog;
class QLineEdit;

namespace pw {

// Watches the size field of one font panel. While the user types there, the panel's font
// changes are held back (isTyping()), so that "60" is not applied as 6 first, with the field
// selected again for the next key to replace. Return and Enter commit the typed size and stay in
// the field (the panel neither closes nor hands the keys to the drawing); Tab and leaving the
// field commit it too. A commit announces committed() once per typed size.
class FontPanelSizeTyping : public QObject {
    Q_OBJECT

public:
    // The watcher of `panel`, made on first use; a child of the panel. Nullptr when the panel
    // has no size field.
    static FontPanelSizeTyping* of(QFontDialog& panel);

    bool isTyping() const { return _typing; }

    // The panel's one field the user types into: the family and face fields only show the
    // lists' choices. Nullptr when there is none.
    static QLineEdit* sizeField(QFontDialog& panel);

Q_SIGNALS:
    void committed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FontPanelSizeTyping(QFontDialog& panel, QLineEdit& field);
    void commit();

    bool _typing = false;
};

} // namespace pw
