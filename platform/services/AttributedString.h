// AttributedString: text with runs of character and paragraph attributes, archived by key and
// convertible to and from Qt's rich text.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/graphics/Color.h"

#include <QString>

#include <vector>

class QTextDocument;

namespace pf {

class KeyedUnarchiver;

// Paragraph alignment. Natural follows the writing direction (left for left-to-right text).
// Stored in archives as these integers: keep the values.
enum class TextAlignment : int { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

// The attributes of one run. Lengths are in points. A paragraph (text up to and including a
// "\n") takes its alignment and line spacing from its first character.
struct TextAttributes {
    QString fontFamily;     // empty: the application's font
    QString fontFace;       // style within the family ("Bold", "Italic"); empty: regular
    double fontSize = 12.0; // > 0
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Natural;
    double lineSpacing = 0.0;    // extra space between the lines of a paragraph, >= 0
    double kern = 0.0;           // extra space after each character; may be negative
    double baselineOffset = 0.0; // positive raises the text
    bool underline = false;
    QString link; // a URL; empty: none

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// A value: copies share nothing. Runs cover the text exactly, each at least one UTF-16 unit
// long, and no two neighbours have equal attributes (appending merges them), so two strings with
// the same text and attributes compare equal however they were built. The empty string has no
// runs.
//
// Archived as class "AttributedString": the text under "String" and the runs under "Runs", an
// array of dictionaries each holding "Length" and the attributes ("FontFamily", "FontFace",
// "FontSize", "Color" as four numbers red, green, blue, alpha in 0..1, "Alignment",
// "LineSpacing", "Kern", "BaselineOffset", "Underline", "Link"); a missing attribute reads as
// its default.
class AttributedString : public Coding {
public:
    static constexpr const char* ClassName = "AttributedString";

    struct Run {
        int length = 0;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    // The whole text in one run; the empty text gives the empty string.
    explicit AttributedString(const QString& text, const TextAttributes& attributes = {});
    // Throws ArchiveError when a value has the wrong kind, a number is not finite, a font size
    // is not positive, a line spacing is negative, an alignment is unknown or the run lengths do
    // not add up to the text's length. Colour components are clamped into 0..1. A text without
    // "Runs" gets one run of default attributes.
    explicit AttributedString(KeyedUnarchiver& coder);

    // Registers the archive class (once; later calls do nothing).
    static void registerCodingClass();

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override;

    // Accessors that hand out references into the string are refused on a temporary one.
    const QString& string() const& { return _string; }
    const QString& string() const&& = delete;
    int length() const { return int(_string.size()); }
    bool isEmpty() const { return _string.isEmpty(); }
    const std::vector<Run>& runs() const& { return _runs; }
    const std::vector<Run>& runs() const&& = delete;
    // The attributes of the character at `index`, 0 <= index < length().
    const TextAttributes& attributesAtIndex(int index) const&;
    const TextAttributes& attributesAtIndex(int index) const&& = delete;

    // Appends `text` with `attributes`; an empty text changes nothing.
    void append(const QString& text, const TextAttributes& attributes);
    void append(const AttributedString& other);

    // Replaces the document's contents with this text: one block per paragraph, its format
    // from the paragraph's first character, and one character format per run (a link becomes
    // an anchor). Every font size enters the document multiplied by `fontScale` (for a layout
    // that counts sizes in other units than points) and by `unitsPerPoint`, the kern by
    // `unitsPerPoint` (for a layout that counts lengths in fractions of a point); line spacing
    // and baseline offsets enter as they are.
    void toTextDocument(QTextDocument& document, double fontScale = 1.0,
                        double unitsPerPoint = 1.0) const;
    // The text of a document with the attributes its formats carry; blocks are joined by "\n",
    // which takes the attributes of the block's last character. What the formats leave unset
    // reads as the default attributes.
    static AttributedString fromTextDocument(const QTextDocument& document);

    friend bool operator==(const AttributedString& a, const AttributedString& b) {
        return a._string == b._string && a._runs == b._runs;
    }

private:
    QString _string;
    std::vector<Run> _runs; // lengths add up to _string.size()
};

} // namespace pf
