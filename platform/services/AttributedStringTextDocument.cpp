// Attributed text to and from Qt's rich text documents, the form the text editor works on.
#include "platform/services/AttributedString.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace pf {

namespace {

// Qt keeps colours in 16 bits per component and the baseline offset as a percentage of the
// font's height. The exact values travel in properties of our own so that a round trip gives
// back the very numbers; they are believed only while Qt's own value still matches them, so an
// edit made in the document wins.
constexpr int ExactColor = QTextFormat::UserProperty + 1;
// Holds the offset in points, while Qt's own property holds a percentage.
constexpr int ExactBaselineOffset = QTextFormat::UserProperty + 2;

QColor qtColor(const Color& c) {
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

// AlignAbsolute pins left and right to the actual side; without it Qt swaps them in right-to-left
// paragraphs. Natural wants that swap and so becomes AlignLeading.
Qt::Alignment qtAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Justified:
        return Qt::AlignJustify;
    case TextAlignment::Natural:
        break;
    }
    return Qt::AlignLeading;
}

// The inverse of qtAlignment(). Left or right without AlignAbsolute depends on the writing
// direction and reads as Natural, as does an alignment with no horizontal part.
TextAlignment alignmentFromQt(Qt::Alignment alignment) {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter)
        return TextAlignment::Center;
    if (horizontal == Qt::AlignJustify)
        return TextAlignment::Justified;
    if (horizontal & Qt::AlignRight)
        return alignment & Qt::AlignAbsolute ? TextAlignment::Right : TextAlignment::Natural;
    if ((horizontal & Qt::AlignLeft) && (alignment & Qt::AlignAbsolute))
        return TextAlignment::Left;
    return TextAlignment::Natural;
}

QTextCharFormat charFormat(const TextAttributes& a, double fontScale, double unitsPerPoint) {
    QTextCharFormat format;
    if (!a.fontFamily.isEmpty())
        format.setFontFamilies(QStringList{a.fontFamily});
    if (!a.fontFace.isEmpty())
        format.setFontStyleName(a.fontFace);
    // A size of 12 with a font scale of 1.5 and 10 units per point enters as 180.
    format.setFontPointSize(a.fontSize * fontScale * unitsPerPoint);
    format.setForeground(qtColor(a.color));
    format.setProperty(ExactColor,
                       QVariantList{a.color.red, a.color.green, a.color.blue, a.color.alpha});
    // Zero is left unset, which attributesFromFormats() reads back as zero.
    if (a.kern != 0.0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(a.kern * unitsPerPoint);
    }
    if (a.baselineOffset != 0.0) {
        // A share of the font size, so neither scale enters: 3 points at size 12 is 25 percent.
        format.setBaselineOffset(a.baselineOffset / a.fontSize * 100.0);
        format.setProperty(ExactBaselineOffset, a.baselineOffset);
    }
    format.setFontUnderline(a.underline);
    if (!a.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(a.link);
    }
    return format;
}

QTextBlockFormat blockFormat(const TextAttributes& a) {
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(a.alignment));
    // LineDistanceHeight adds the distance between lines and leaves their own height alone.
    // Without spacing the format keeps Qt's single height, which reads back as 0.
    if (a.lineSpacing > 0.0)
        format.setLineHeight(a.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

// Reads sizes and kern as the document has them and does not undo the scales of toTextDocument():
// a size of 12 written with a font scale of 2 comes back as 24.
TextAttributes attributesFromFormats(const QTextCharFormat& chars, const QTextBlockFormat& block) {
    TextAttributes a;
    a.fontFamily = chars.property(QTextFormat::FontFamilies).toStringList().value(0);
    a.fontFace = chars.property(QTextFormat::FontStyleName).toString();
    // Qt gives 0 for a size that is not set; the default stays then, and the division below has a
    // positive size.
    if (chars.fontPointSize() > 0.0)
        a.fontSize = chars.fontPointSize();
    // No brush means that no colour was set, so the default black stays.
    if (chars.foreground().style() != Qt::NoBrush) {
        const QColor c = chars.foreground().color();
        a.color = Color(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
        const QVariantList exact = chars.property(ExactColor).toList();
        if (exact.size() == 4) {
            const Color e(exact[0].toFloat(), exact[1].toFloat(), exact[2].toFloat(),
                          exact[3].toFloat());
            // Puts the stored numbers through the same conversion as on writing; a colour changed
            // in the document no longer matches and is taken from Qt.
            if (qtColor(e) == c)
                a.color = e;
        }
    }
    // Spacing given as a percentage is not a length, so it is not read as kern.
    if (chars.hasProperty(QTextFormat::FontLetterSpacing) &&
        chars.fontLetterSpacingType() == QFont::AbsoluteSpacing)
        a.kern = chars.fontLetterSpacing();
    if (chars.baselineOffset() != 0.0) {
        // Needs the font size read above: 25 percent at size 12 gives 3 points.
        a.baselineOffset = chars.baselineOffset() * a.fontSize / 100.0;
        const double exact = chars.doubleProperty(ExactBaselineOffset);
        // The stored offset must still give Qt's percentage at the present size. If 3 points at
        // size 12 are enlarged to 24, 12.5 no longer equals 25, and the 6 points computed above
        // stand.
        if (std::fabs(exact / a.fontSize * 100.0 - chars.baselineOffset()) < 1e-9)
            a.baselineOffset = exact;
    }
    a.underline = chars.fontUnderline();
    if (chars.isAnchor())
        a.link = chars.anchorHref();

    a.alignment = alignmentFromQt(block.alignment());
    // Other line height types carry no distance in points and leave 0. The maximum keeps the rule
    // that spacing is not negative.
    if (block.lineHeightType() == QTextBlockFormat::LineDistanceHeight)
        a.lineSpacing = std::max(0.0, block.lineHeight());
    return a;
}

} // namespace

// Works in two passes: the runs are inserted first, which creates the blocks, and then each block
// gets its paragraph format. A run may span several paragraphs, so the block formats cannot simply
// follow the runs.
void AttributedString::toTextDocument(QTextDocument& document, double fontScale,
                                      double unitsPerPoint) const {
    document.clear();
    QTextCursor cursor(&document);
    int start = 0;
    for (const Run& run : _runs) {
        // Inserting "\n" starts a new block, so document positions equal string indexes.
        cursor.insertText(_string.mid(start, run.length),
                          charFormat(run.attributes, fontScale, unitsPerPoint));
        start += run.length;
    }
    // An empty document still has one block, but there is no character to take a format from.
    if (isEmpty())
        return;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // After a final "\n" the last block starts at the end of the text. For "a\n" it starts at
        // 2, which is held to 1, so the empty paragraph takes the attributes of the "\n".
        const int index = std::min(block.position(), length() - 1);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockFormat(attributesAtIndex(index)));
    }
}

AttributedString AttributedString::fromTextDocument(const QTextDocument& document) {
    AttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        // An empty block has no fragments, so its "\n" takes the block's own character format;
        // otherwise the last fragment replaces this.
        QTextCharFormat last = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = fragment.charFormat();
            // Neighbouring fragments may differ in format properties that TextAttributes does not
            // hold; appending merges them into one run.
            result.append(fragment.text(), attributesFromFormats(last, paragraph));
        }
        // The last block gets no "\n", so one paragraph reads back without a line break, and
        // "a\n", which makes two blocks, comes back as it was.
        if (block.next().isValid())
            result.append(QStringLiteral("\n"), attributesFromFormats(last, paragraph));
    }
    return result;
}

} // namespace pf
