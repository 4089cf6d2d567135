// Typing a size into the font panel.
#include "document/text/FontPanelSizeTyping.h"

#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace pw {

namespace {

// Lets a size be typed in the font panel without each digit taking effect. The event filter raises
// a flag on keys that change the field's text, and commit() lowers it and emits committed().
// Return and Enter call commit() from the filter, and the field's editingFinished signal calls it
// too.
bool changesText(const QKeyEvent& key) {
    return key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete ||
           (!key.text().isEmpty() && key.text().front().isPrint());
}

} // namespace

QLineEdit* FontPanelSizeTyping::sizeField(QFontDialog& panel) {
    for (QLineEdit* field : panel.findChildren<QLineEdit*>())
        if (!field->isReadOnly())
            return field;
    return nullptr;
}

FontPanelSizeTyping* FontPanelSizeTyping::of(QFontDialog& panel) {
    if (auto* watcher = panel.findChild<FontPanelSizeTyping*>(QString(), Qt::FindDirectChildrenOnly))
        return watcher;
    QLineEdit* field = sizeField(panel);
    return field ? new FontPanelSizeTyping(panel, *field) : nullptr;
}

FontPanelSizeTyping::FontPanelSizeTyping(QFontDialog& panel, QLineEdit& field) : QObject(&panel) {
    field.installEventFilter(this);
    connect(&field, &QLineEdit::editingFinished, this, &FontPanelSizeTyping::commit);
}

bool FontPanelSizeTyping::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        commit();
        return true;
    }
    if (changesText(key))
        _typing = true;
    return false;
}

void FontPanelSizeTyping::commit() {
    // The flag drops before the signal goes out, so isTyping() is already false in the slots. A
    // second commit without typing in between, such as leaving the field after Return, emits
    // nothing.
    if (!std::exchange(_typing, false))
        return;
    Q_EMIT committed();
}

} // namespace pw
