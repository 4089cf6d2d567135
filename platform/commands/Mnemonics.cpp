// Mnemonics of menu titles and items.
#include "platform/commands/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <optional>
#include <set>

namespace pf {

namespace {

// The position of the '&' that marks a mnemonic ("&&" is a plain ampersand), if any.
std::optional<qsizetype> markAt(const QString& title) {
    // Stops one short of the end, so a trailing '&' marks nothing and a returned position has a
    // character after it. In "A && &B" the pair at 2 is stepped over and 5 is returned.
    for (qsizetype i = 0; i + 1 < title.size(); ++i) {
        if (title[i] != u'&')
            continue;
        if (title[i + 1] != u'&')
            return i;
        // Skips the second half of the pair, which would otherwise pass for the mark of the next
        // character.
        ++i;
    }
    return std::nullopt;
}

bool startsWord(const QString& title, qsizetype i) {
    return i == 0 || !title[i - 1].isLetterOrNumber();
}

// Where `letter` would be marked in `title`: a word's first letter first, else its first place.
std::optional<qsizetype> placeOf(const QString& title, QChar letter) {
    std::optional<qsizetype> first;
    for (qsizetype i = 0; i < title.size(); ++i) {
        // Only the title's side is lowered, so `letter` must come in lower case, as mnemonicOf()
        // gives it.
        if (title[i].toLower() != letter)
            continue;
        if (startsWord(title, i))
            return i;
        if (!first)
            first = i;
    }
    return first;
}

// "Save As" with 5 becomes "Save &As".
QString markedAt(const QString& title, qsizetype i) {
    return title.left(i) + u'&' + title.mid(i);
}

// The first free letter of `title`, starting a word if one does.
std::optional<qsizetype> freePlace(const QString& title, const std::set<QChar>& taken) {
    std::optional<qsizetype> inside;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar letter = title[i].toLower();
        if (!letter.isLetterOrNumber() || taken.count(letter))
            continue;
        // With 'c' taken, "Copy Style" notes the 'o' but goes on to the 'S' at 5, which starts a
        // word and wins.
        if (startsWord(title, i))
            return i;
        if (!inside)
            inside = i;
    }
    return inside;
}

} // namespace

QString withoutMnemonic(const QString& title) {
    const std::optional<qsizetype> mark = markAt(title);
    return mark ? QString(title).remove(*mark, 1) : title;
}

QChar mnemonicOf(const QString& title) {
    const std::optional<qsizetype> mark = markAt(title);
    return mark ? title[*mark + 1].toLower() : QChar();
}

void assignMnemonics(const QList<QAction*>& items) {
    // Existing marks are gathered before any is handed out, so a later item keeps its own: "Save"
    // followed by "&Stop" becomes "S&ave".
    std::set<QChar> taken;
    for (const QAction* item : items)
        if (const QChar letter = mnemonicOf(item->text()); !letter.isNull())
            taken.insert(letter);
    for (QAction* item : items) {
        const QString title = item->text();
        if (item->isSeparator() || title.isEmpty() || markAt(title))
            continue;
        // A title with no free letter stays unmarked.
        if (const std::optional<qsizetype> place = freePlace(title, taken)) {
            taken.insert(title[*place].toLower());
            item->setText(markedAt(title, *place));
        }
    }
}

// Each menu gets its own set of taken letters, so a submenu may reuse those of its parent.
void assignMnemonicsThroughout(QWidget& menuBarOrMenu) {
    const QList<QAction*> items = menuBarOrMenu.actions();
    assignMnemonics(items);
    for (QAction* item : items)
        if (QMenu* submenu = item->menu())
            assignMnemonicsThroughout(*submenu);
}

// Keeps the key steady when a title changes: "Show &Grid" followed by "Hide Grid" gives "Hide
// &Grid". A new title with its own mark, or without the old letter, is returned as it is.
QString keepingMnemonic(const QString& previous, const QString& title) {
    const QChar letter = mnemonicOf(previous);
    if (letter.isNull() || markAt(title))
        return title;
    const std::optional<qsizetype> place = placeOf(title, letter);
    return place ? markedAt(title, *place) : title;
}

} // namespace pf
