// KeptFontsEntry: the package entry that carries the fonts a drawing keeps (fonts its imported
// PDF files embedded), so that their text opens in them anywhere.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace pw {

class KeptFontsEntry {
public:
    static constexpr const char* Path = "Fonts/Kept";
    static constexpr qint64 MaxSize = qint64(64) << 20;

    // The entry for a drawing archived as `archive`: a keyed archive whose "Fonts" are the
    // programs of the kept fonts (pf::KeptFonts) whose family the archive names, in the order
    // of their families, each that still fits the entry's MaxSize; empty when it holds none,
    // and the package then has no such entry. The families that did not fit are added to
    // *leftOut: their text opens in other fonts, which the user must be told.
    static QByteArray of(const QByteArray& archive, QStringList* leftOut);

    // Keeps the entry's fonts for this process, before the drawing that uses them is read.
    // Gives what the user should hear of the fonts that were refused (one message each) or of
    // an entry that is damaged; the drawing opens all the same, their text in other fonts.
    static QStringList keep(const QByteArray& entry);
};

} // namespace pw
