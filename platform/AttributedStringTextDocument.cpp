// Attributed text to and from Qt's rich text documents, the form the text editor works on.
#include "platform/AttributedString.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace pf {

namespace {

// Qt keeps the baseline offset as a percentage of the font's height; the exact points travel in
// a property of our own so that a round trip gives back the very number.
constexpr int BaselineOffsetPoints = QTextFormat::UserProperty + 1;

// The fixed sides carry AlignAbsolute, without which Qt mirrors left and right in a right-to-left
// paragraph. Natural leaves the switch and becomes AlignLeading, which does follow the direction
// of the text.
Qt::Alignment qtAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Justified: return Qt::AlignJustify;
    case TextAlignment::Natural: break;
    }
    return Qt::AlignLeading;
}

// Undoes qtAlignment. In Qt a left or right flag without AlignAbsolute means the leading or
// trailing edge, so a plain AlignLeft, which is the same value as AlignLeading, reads back as
// Natural. A trailing edge has no counterpart here and becomes Natural too.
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

// Optional attributes are written only when they are set, so that attributesFromFormats finds the
// property absent and keeps the default.
QTextCharFormat charFormat(const TextAttributes& a) {
    QTextCharFormat format;
    if (!a.fontFamily.isEmpty())
        format.setFontFamilies(QStringList{a.fontFamily});
    if (!a.fontFace.isEmpty())
        format.setFontStyleName(a.fontFace);
    format.setFontPointSize(a.fontSize);
    format.setForeground(QColor::fromRgbF(a.color.red, a.color.green, a.color.blue, a.color.alpha));
    // Letter spacing is a percentage in Qt unless the type says otherwise, so the type has to be
    // set along with the amount.
    if (a.kern != 0.0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(a.kern);
    }
    if (a.baselineOffset != 0.0) {
        // An offset of 3 points on a 12 point font is stored as 3 / 12 * 100 = 25 percent for Qt
        // to lay out, and as 3 in our own property for reading back.
        format.setBaselineOffset(a.baselineOffset / a.fontSize * 100.0);
        format.setProperty(BaselineOffsetPoints, a.baselineOffset);
    }
    format.setFontUnderline(a.underline);
    // The reader asks isAnchor before it takes the address, so both properties are needed for a
    // link to survive.
    if (!a.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(a.link);
    }
    return format;
}

QTextBlockFormat blockFormat(const TextAttributes& a) {
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(a.alignment));
    // LineDistanceHeight adds the amount between lines. With no spacing the property stays unset
    // and Qt uses its single line height.
    if (a.lineSpacing > 0.0)
        format.setLineHeight(a.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

// Reads one character format and the format of its paragraph into a single set of attributes.
// Whatever the formats leave out keeps the default that TextAttributes starts with.
TextAttributes attributesFromFormats(const QTextCharFormat& chars, const QTextBlockFormat& block) {
    TextAttributes a;
    // Only the first family is kept; an absent property gives an empty list, whose value(0) is an
    // empty string.
    a.fontFamily = chars.property(QTextFormat::FontFamilies).toStringList().value(0);
    a.fontFace = chars.property(QTextFormat::FontStyleName).toString();
    // Qt reports 0 for a size that was not set. The size has to be settled before the baseline
    // offset below, which may be computed from it.
    if (chars.fontPointSize() > 0.0)
        a.fontSize = chars.fontPointSize();
    if (chars.foreground().style() != Qt::NoBrush) {
        const QColor c = chars.foreground().color();
        a.color = Color(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
    }
    // Spacing given as a percentage is not converted; such text keeps the default kern.
    if (chars.hasProperty(QTextFormat::FontLetterSpacing) &&
        chars.fontLetterSpacingType() == QFont::AbsoluteSpacing)
        a.kern = chars.fontLetterSpacing();
    // Our own property wins because it holds the exact points. Text that did not come from
    // toTextDocument has the percentage alone: 25 percent of 12 points gives 3.
    if (chars.hasProperty(BaselineOffsetPoints))
        a.baselineOffset = chars.doubleProperty(BaselineOffsetPoints);
    else if (chars.baselineOffset() != 0.0)
        a.baselineOffset = chars.baselineOffset() * a.fontSize / 100.0;
    a.underline = chars.fontUnderline();
    if (chars.isAnchor())
        a.link = chars.anchorHref();

    a.alignment = alignmentFromQt(block.alignment());
    if (block.lineHeightType() == QTextBlockFormat::LineDistanceHeight)
        a.lineSpacing = std::max(0.0, block.lineHeight());
    return a;
}

} // namespace

// Works in two passes: the runs are inserted with their character formats first, then each block
// that the newlines created gets its paragraph format.
void AttributedString::toTextDocument(QTextDocument& document) const {
    document.clear();
    QTextCursor cursor(&document);
    int start = 0;
    for (const Run& run : _runs) {
        // Inserting "\n" starts a new block, so document positions equal string indexes.
        cursor.insertText(_string.mid(start, run.length), charFormat(run.attributes));
        start += run.length;
    }
    // Even a cleared document has one block, and for an empty string the index below would be
    // clamped to -1.
    if (isEmpty())
        return;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A trailing newline leaves an empty last block that starts one past the final character.
        // For "ab\n" the blocks start at 0 and 3, and 3 is clamped to 2, the newline itself.
        const int index = std::min(block.position(), length() - 1);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockFormat(attributesAtIndex(index)));
    }
}

AttributedString AttributedString::fromTextDocument(const QTextDocument& document) {
    AttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        // An empty paragraph has no fragments, so its newline takes the block's own character
        // format; otherwise it takes the format of the last fragment.
        QTextCharFormat last = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = fragment.charFormat();
            result.append(fragment.text(), attributesFromFormats(last, paragraph));
        }
        // Newlines stand between blocks, so the last block adds none: two blocks "a" and "" give
        // back "a\n".
        if (block.next().isValid())
            result.append(QStringLiteral("\n"), attributesFromFormats(last, paragraph));
    }
    return result;
}

} // namespace pf
