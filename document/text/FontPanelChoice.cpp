/*
 * Turns a choice in a font panel into a change of text attributes. panelFont() builds the font to
 * show from the attributes, and fontPanelConversion() compares that font with the picked one and
 * returns a function to apply to attributes. Only the first difference found, in the order family,
 * face, size, is carried over, so the other attributes of the text survive. A change of family
 * uses faceInFamily() to find a matching face.
 */
#include "document/text/FontPanelChoice.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdlib>

namespace pw {

QFont panelFont(const pf::TextAttributes& attributes) {
    QFont font(attributes.fontFamily);
    font.setStyleName(attributes.fontFace);
    // setPointSizeF() accepts only positive sizes; otherwise the font keeps its default size.
    if (attributes.fontSize > 0.0)
        font.setPointSizeF(attributes.fontSize);
    return font;
}

namespace {

// Italic and oblique faces both lean: one family's oblique is another's italic.
bool isSlanted(const QString& family, const QString& face) {
    return QFontDatabase::font(family, face, 12).style() != QFont::StyleNormal;
}

} // namespace

// A face that the new family also has is kept, as is an empty one. Otherwise the result is the
// face with the same slant and the nearest weight, or an empty string if no face has that slant.
QString faceInFamily(const QString& face, const QString& fromFamily, const QString& family) {
    const QStringList faces = QFontDatabase::styles(family);
    if (face.isEmpty() || faces.contains(face))
        return face;
    const int weight = QFontDatabase::weight(fromFamily, face);
    const bool slanted = isSlanted(fromFamily, face);
    QString closest;
    int closestDistance = 0;
    for (const QString& candidate : faces) {
        if (isSlanted(family, candidate) != slanted)
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, candidate) - weight);
        // An empty `closest` marks the first candidate. For a weight of 700 against 400, 600 and
        // 900, the distances are 300, 100 and 200, so 600 wins; on a tie the earlier face stays.
        if (closest.isEmpty() || distance < closestDistance) {
            closest = candidate;
            closestDistance = distance;
        }
    }
    return closest;
}

std::function<pf::TextAttributes(pf::TextAttributes)> fontPanelConversion(const QFont& shown,
                                                                          const QFont& picked) {
    const QString family = picked.family();
    if (family != shown.family())
        return [family](pf::TextAttributes attributes) {
            // The face must be worked out before the family is overwritten, because the lookup
            // needs the old family to know the old face's weight and slant.
            attributes.fontFace = faceInFamily(attributes.fontFace, attributes.fontFamily, family);
            attributes.fontFamily = family;
            return attributes;
        };
    const QString face = picked.styleName();
    if (face != shown.styleName())
        return [face](pf::TextAttributes attributes) {
            attributes.fontFace = face;
            return attributes;
        };
    const double size = picked.pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels, which must not reach the attributes.
    if (size > 0.0 && size != shown.pointSizeF())
        return [size](pf::TextAttributes attributes) {
            attributes.fontSize = size;
            return attributes;
        };
    // Nothing differs, so the attributes come back unchanged and callers always get a function
    // they can call.
    return [](pf::TextAttributes attributes) { return attributes; };
}

} // namespace pw
