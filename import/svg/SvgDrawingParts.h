// SvgDrawingParts: the parts an SVG document can be drawn in, one after the other, so that
// what each part makes into pixels (filter results, masks, images) is let go of before the next.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace pw {

// librsvg walks the whole document for each part it draws alone: drawing thousands of parts
// takes longer than drawing the document whole, a few dozen cost little.
constexpr qsizetype MostParts = 64;

// The ids of the root element's children that draw, in document order, when drawing each of
// them alone and compositing them in that order draws the document; an empty list when that is
// not so or not worth it. It is so when the root itself neither groups nor blends its content
// (no opacity, filter, mask, clip path, blend mode or isolation from its attributes, its style
// or a style sheet rule that may reach it), no filter takes what lies beneath as its input
// (BackgroundImage, BackgroundAlpha) and every child that may draw has an id of its own.
// It is worth it when the document makes pictures (filters, masks or images) and has from two
// to MostParts such children. Anything not understood (no SVG root, an XML error, a DTD,
// compressed data, a style sheet from elsewhere or an at-rule in one) gives the empty list:
// the document is then drawn whole.
QStringList separatelyDrawnParts(const QByteArray& svg);

} // namespace pw
