// Mnemonics: the underlined letter of a menu's title or item that chooses it from the keyboard
// (Alt and the letter in the menu bar, the letter alone in an open menu), marked by '&'.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace pf {

// `title` as it reads, without the mark.
QString withoutMnemonic(const QString& title);

// The letter `title` marks as its mnemonic, lower case; a null character when none.
QChar mnemonicOf(const QString& title);

// Gives each of `items` without a mark one that no other item of the list has: the first free
// letter that starts a word, else the first free letter. Marks already there stay.
void assignMnemonics(const QList<QAction*>& items);

// The same for a menu bar or a menu, and every menu under it.
void assignMnemonicsThroughout(QWidget& menuBarOrMenu);

// `title` marked with the mnemonic `previous` carries (a title that changes with the state,
// "Show Rulers" to "Hide Rulers"): that letter where it starts a word, else where it first
// shows; unmarked when it no longer shows.
QString keepingMnemonic(const QString& previous, const QString& title);

} // namespace pf
