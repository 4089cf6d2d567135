// What a choice in the font panel changes of a text's fonts.
#pragma once

#include "platform/services/AttributedString.h"

#include <QFont>

#include <functional>

namespace pw {

// The font the panel shows for a character of these attributes: family, face and size.
QFont panelFont(const pf::TextAttributes& attributes);

// The panel hands over a whole font, though the user picked one thing in it. Compared with the
// font the panel showed, the choice changes only what differs, the family before the face before
// the size, and leaves the rest of each character's font as it was: a new family keeps each
// run's weight and slant and size, a new face keeps each run's family and size, a new size keeps
// each run's family and face. Nothing differs: the attributes come back unchanged.
std::function<pf::TextAttributes(pf::TextAttributes)> fontPanelConversion(const QFont& shown,
                                                                          const QFont& picked);

// The face of `family` that has the weight and slant `face` has in `fromFamily`: the same name
// where `family` has it, else the closest by weight among the faces of the same slant, else
// empty (the family's regular face).
QString faceInFamily(const QString& face, const QString& fromFamily, const QString& family);

} // namespace pw
