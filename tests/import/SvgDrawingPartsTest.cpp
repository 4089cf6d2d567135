// Which SVG documents may be drawn one top-level part at a time, and in which parts.
#include "import/svg/SvgDrawingParts.h"

#include <gtest/gtest.h>

namespace {

// Checks pw::separatelyDrawnParts with a table of documents put together from shared fragments. A
// row holds the SVG text and the ids expected, in document order; an empty list says that the
// document must not be drawn part by part. Head ends inside the root's start tag, so a row can add
// attributes to the root before it writes the closing bracket. One loop at the end passes each row
// to the function and compares the lists.
const QByteArray Head = "<svg xmlns='http://www.w3.org/2000/svg' "
                        "xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape' "
                        "width='100' height='100'";
// The filter that layer a refers to. It makes the two layers worth parting: the row with no
// pictures leaves out just this fragment and expects no parts, while the mask row does without it
// because it has a mask.
const QByteArray Blur = "<defs><filter id='f'><feGaussianBlur stdDeviation='3'/></filter></defs>";
// The ids a and b are what the parted rows expect back. The second layer has no filter, yet counts
// as a part of its own.
const QByteArray TwoLayers = "<g id='a' filter='url(#f)'><rect width='50' height='50'/></g>"
                             "<g id='b'><circle cx='60' cy='60' r='30'/></g>";

// The ids are r0, r1 and so on, so they clash neither with the layers' a and b nor with each
// other; a repeated id would itself stop the parting.
QByteArray manyRectangles(qsizetype count) {
    QByteArray rectangles;
    for (qsizetype i = 0; i < count; ++i)
        rectangles += "<rect id='r" + QByteArray::number(i) + "' width='5' height='5'/>";
    return rectangles;
}

// Must number as manyRectangles does and in the same order, since the lists are compared item by
// item: a count of 3 gives r0, r1, r2.
QStringList rectangleIds(qsizetype count) {
    QStringList ids;
    for (qsizetype i = 0; i < count; ++i)
        ids << QStringLiteral("r%1").arg(i);
    return ids;
}

// The limit is tested from both sides. MostParts - 2 rectangles and the two layers make exactly
// MostParts parts, which is still accepted; MostParts - 1 rectangles make one part more, and the
// list must be empty. The defs of Blur do not count in either sum, as they draw nothing
// themselves.
TEST(SvgDrawingPartsTest, OnlyDocumentsWhosePartsCompositeAsTheWholeAreParted) {
    const struct {
        const char* name;
        QByteArray svg;
        QStringList parts;
    } documents[] = {
        {"layers with a filter", Head + ">" + Blur + TwoLayers + "</svg>", {"a", "b"}},
        {"as many parts as are drawn alone",
         Head + ">" + Blur + TwoLayers + manyRectangles(pw::MostParts - 2) + "</svg>",
         QStringList{"a", "b"} + rectangleIds(pw::MostParts - 2)},
        {"what draws nothing is no part",
         Head + "><title>t</title>" + Blur + "<inkscape:namedview id='n'/><metadata/>" +
             TwoLayers + "<style>.x{opacity:0.5}</style></svg>",
         {"a", "b"}},
        {"a mask", Head + "><mask id='m'><rect width='9' height='9' fill='white'/></mask>"
                          "<rect id='a' width='9' height='9' mask='url(#m)'/>"
                          "<rect id='b' x='20' width='9' height='9'/></svg>",
         {"a", "b"}},
        {"opaque and normal are no group",
         Head + " opacity='1' style='mix-blend-mode: normal; filter:none'>" + Blur + TwoLayers +
             "</svg>",
         {"a", "b"}},
        {"rules that cannot reach the root",
         Head + " id='r'><style>/* svg{opacity:.5} */ g.x, #a, g path, svg > g, .y, #q "
                "{opacity:.5} svg {fill:red}</style>" + Blur + TwoLayers + "</svg>",
         {"a", "b"}},
        // The root's own group would be applied to each part alone.
        {"see-through root", Head + " opacity='0.5'>" + Blur + TwoLayers + "</svg>", {}},
        {"filtered root", Head + " style='filter:url(#f)'>" + Blur + TwoLayers + "</svg>", {}},
        {"blending root", Head + " style='mix-blend-mode:multiply'>" + Blur + TwoLayers + "</svg>",
         {}},
        {"clipped root", Head + " clip-path='url(#c)'>" + Blur + TwoLayers + "</svg>", {}},
        {"a rule for svg", Head + "><style>svg{opacity:.5}</style>" + Blur + TwoLayers + "</svg>",
         {}},
        {"a rule for the root's id",
         Head + " id='r'><style>#r{mask:url(#m)}</style>" + Blur + TwoLayers + "</svg>", {}},
        {"a rule for the root's class",
         Head + " class='k'><style>.k{isolation:isolate}</style>" + Blur + TwoLayers + "</svg>",
         {}},
        {"a rule for every element", Head + "><style>*{opacity:.9}</style>" + Blur + TwoLayers +
                                         "</svg>",
         {}},
        {"an at-rule", Head + "><style>@media screen{g{fill:red}}</style>" + Blur + TwoLayers +
                           "</svg>",
         {}},
        // Drawn alone, the second layer would find nothing beneath it.
        {"a filter of what lies beneath",
         Head + "><filter id='f'><feGaussianBlur in='BackgroundAlpha' stdDeviation='3'/></filter>" +
             TwoLayers + "</svg>",
         {}},
        // A part is drawn by its id.
        {"a part without an id", Head + ">" + Blur + TwoLayers + "<rect width='5' height='5'/></svg>",
         {}},
        {"a part whose id is taken twice",
         Head + ">" + Blur + TwoLayers + "<rect id='a' width='5' height='5'/></svg>", {}},
        // Nothing held as pixels: one page costs nothing more.
        {"no pictures", Head + ">" + TwoLayers + "</svg>", {}},
        {"too many parts to draw alone",
         Head + ">" + Blur + TwoLayers + manyRectangles(pw::MostParts - 1) + "</svg>", {}},
        {"one part", Head + ">" + Blur + "<g id='a' filter='url(#f)'/></svg>", {}},
        {"a DTD", "<!DOCTYPE svg [<!ENTITY e 'x'>]>" + Head + ">" + Blur + TwoLayers + "</svg>",
         {}},
        {"a style sheet from elsewhere",
         "<?xml-stylesheet href='look.css' type='text/css'?>" + Head + ">" + Blur + TwoLayers +
             "</svg>",
         {}},
        {"no SVG namespace", "<svg width='100' height='100'>" + Blur + TwoLayers + "</svg>", {}},
        {"an XInclude",
         Head + " xmlns:xi='http://www.w3.org/2001/XInclude'>" + Blur + TwoLayers +
             "<xi:include href='more.svg'/></svg>",
         {}},
        {"broken XML", Head + ">" + Blur + TwoLayers, {}},
        {"compressed", QByteArray("\x1f\x8b\x08\x00", 4) + Head, {}},
    };
    for (const auto& document : documents) {
        // Failures in the loop all report the same line, so the row's name is needed to tell which
        // document went wrong.
        SCOPED_TRACE(document.name);
        EXPECT_EQ(pw::separatelyDrawnParts(document.svg), document.parts);
    }
}

} // namespace
