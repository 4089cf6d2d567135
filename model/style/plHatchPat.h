// plHatchPat: a named hatch pattern — families of parallel, possibly dashed lines — read from a
// small text file and drawn into the current graphics context.
#pragma once

#include "model/core/kvObject.h"
#include "platform/services/Result.h"

#include <QString>

#include <memory>
#include <vector>

namespace pf {
class PlatformPath;
struct Rect;
} // namespace pf

// A line family is the number list angle (degrees), x, y (a point the first line passes
// through), shift (how far each next line's start moves along the lines), spacing (the distance
// from one line to the next, measured across the lines), then dash lengths: a positive length
// draws a dash, a negative or zero one leaves a gap of its magnitude, and the sequence repeats
// along the line. Lengths and coordinates are in pattern units, drawn ten times larger.
//
// Pattern file: UTF-8 text. The first line names the pattern (the text before its first comma,
// trimmed). Every further line, trimmed and cut at its first ";" (a comment), is split at commas
// into numbers (each read from its leading number; no number reads as 0); a line of four or more
// numbers is a family, any other line is skipped. A family of four numbers is kept but never
// drawn.
class plHatchPat : public pw::Model<plHatchPat> {
public:
    using Family = std::vector<double>;

    static constexpr const char* ClassName = "plHatchPat";
    static const pw::PropertyTable& properties(); // none: a pattern is read, then drawn

    // At most this many dash lengths of a family are drawn; the rest are ignored.
    static constexpr size_t MaximumDashCount = 100;

    // No families, no name.
    plHatchPat() = default;
    plHatchPat(const QString& name, std::vector<Family> hatch);

    // The pattern in a file (never null), or the reason when the file cannot be
    // read, is not UTF-8 text, has no family, or has a family of five or more numbers that
    // isDrawableFamily refuses.
    static pf::Result<std::unique_ptr<plHatchPat>> loadHatchFromPatFile(const QString& path);

    // A pattern with the same name and families.
    std::unique_ptr<kvObject> copyObject() const override;

    const QString& name() const { return _name; }
    const std::vector<Family>& commands() const { return _commands; }

    // Whether a family can be drawn: at least five numbers, all finite, a positive spacing, and
    // dash lengths whose magnitudes do not all come to zero (a family without dash lengths draws
    // continuous lines). Drawing any other family would never end; it is skipped.
    static bool isDrawableFamily(const Family& family);

    // The lines of one family over a rectangle of diagonal `diagonal`, in drawing units: from
    // the start point (x, y) outwards, each line as long as the diagonal rounded up to whole
    // dash cycles (exactly the diagonal without dash lengths), each next line moved by shift
    // along the lines and by spacing across them, to their left, until the lines' accumulated
    // spacing reaches the diagonal. Empty for a family isDrawableFamily refuses, for a
    // diagonal that is not positive, and for one so fine that it would need more than four
    // million path elements (logged).
    static pf::PlatformPath familyPath(const Family& family, double diagonal);

    // Strokes every drawable family in black, as the thinnest lines the device draws, into the
    // current graphics context, each as familyPath over the diagonal of `rect`. Only the size
    // of `rect` is used; nothing is clipped. Leaves the context's stroke colour black, its line
    // width 0 and no dash. Nothing happens without a current context.
    void drawInRect(const pf::Rect& rect) const;

private:
    std::vector<Family> _commands;
    QString _name;
};
