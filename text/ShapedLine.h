// ShapedLine: the glyphs Qt shaped for one laid-out line, each once, with the characters each
// stands for and the places a caret can stand among them.
#pragma once

#include "text/ContainerTextLayout.h"
#include "text/LayoutManager.h"

#include <QPointF>
#include <QRawFont>

#include <vector>

class QTextLayout;

namespace pw {

// A place the caret can stand: a character position (in the document) and its x on the line,
// as the platform's text system puts the caret there.
struct CaretStop {
    int position = 0;
    double x = 0.0; // container coordinates
};

// One shaped glyph. Its cluster is the smallest run of characters that shaped into a run of
// glyphs of their own: one character and one glyph mostly, several characters in one glyph for
// a ligature ("ffi"), one character in two units for one outside the basic plane, and a base
// letter with its marks in one glyph or in several glyphs that share the cluster.
struct ShapedGlyph {
    QRawFont font; // as Qt laid the glyph out, at its size in points
    quint32 glyphIndex = 0;
    QPointF position;     // the glyph's origin on the baseline, with its mark offset; container
                          // coordinates (y down)
    TextRange characters; // the glyph's cluster, document positions
    // The cluster's caret places from its first character to just after its last, in position
    // order; inside a ligature the platform splits its advance between its characters. Places
    // the platform does not let a caret stand (between a letter and its mark, between the two
    // units of one character) are left out.
    std::vector<CaretStop> carets;
};

// The glyphs of `line`, placed by `layout`, in the order Qt draws them; each glyph once. A line
// laid out with no glyphs (an empty line, a tab) gives none. Costs a shaping query per
// character of the line.
std::vector<ShapedGlyph> shapedGlyphs(const ContainerTextLayout& layout,
                                      const ContainerTextLayout::Line& line);

} // namespace pw
