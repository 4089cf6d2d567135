// The text operators: text objects, spacing, fonts, positioning and showing strings.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfOperators.h"
#include "import/pdfresources/PdfResourceLoaders.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace pw {

namespace {

// The character spacing is text state that PDF keeps from one text object to the next.
void beginText(PdfScanner&, KVPDFDatabase& store) {
    store.graphicState().setTextMatrix(pf::AffineTransform{});
    store.graphicState().setTextLineMatrix(pf::AffineTransform{});
}

// Glyphs shown in a render mode that clips clip what follows the text object.
void endText(PdfScanner&, KVPDFDatabase& store) {
    store.graphicState().setTextMatrix(pf::AffineTransform{});
    store.appendTextClipping();
}

void setCharSpacing(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> spacing = scanner.popNumber())
        store.setCharSpacing(*spacing);
}

void setWordSpacing(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> spacing = scanner.popNumber())
        store.setWordSpacing(*spacing);
}

// PDF gives the scaling in percent.
void setHorizontalScaling(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> percent = scanner.popNumber())
        store.setHorizontalScaling(*percent / 100.0f);
}

void setTextRise(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> rise = scanner.popNumber(); rise && std::isfinite(*rise))
        store.setTextRise(*rise);
}

// Modes 4 to 7 paint as 0 to 3 and also clip what follows to the glyphs.
void setTextRenderMode(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<float> mode = scanner.popNumber();
    if (mode && *mode >= 0.0f && *mode <= 7.0f && *mode == std::floor(*mode))
        store.graphicState().setTextRenderMode(int(*mode));
}

void setFont(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator Tf Error: %1", [&] {
        const float size = required(scanner.popNumber(), "impossible to pop size");
        const std::string name = required(scanner.popName(), "Impossible pop Name");
        loadFontResource(scanner, name, store);
        store.setFont(QString::fromUtf8(name), size);
    });
}

// The next line starts (tx, ty) from the start of this one, in text space: both text matrices
// become the line matrix with the translation applied first.
void moveTextLine(KVPDFDatabase& store, float tx, float ty) {
    KVPDFGraphicState& state = store.graphicState();
    pf::AffineTransform line = state.textLineMatrix().value_or(pf::AffineTransform{});
    line.translate(tx, ty);
    state.setTextMatrix(line);
    state.setTextLineMatrix(line);
}

void moveText(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<float> ty = scanner.popNumber();
    const std::optional<float> tx = scanner.popNumber();
    if (tx && ty)
        moveTextLine(store, *tx, *ty);
}

// `TD` also sets the leading, kept with the sign `T*` applies: the next line moves by ty too.
void moveTextSettingLeading(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<float> ty = scanner.popNumber();
    const std::optional<float> tx = scanner.popNumber();
    if (!tx || !ty)
        return;
    moveTextLine(store, *tx, *ty);
    store.graphicState().setTextLeading(*ty);
}

// PDF's leading is the distance down to the next line: `T*` moves by its negation.
void setLeading(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> leading = scanner.popNumber())
        store.graphicState().setTextLeading(-*leading);
}

void nextLine(PdfScanner&, KVPDFDatabase& store) {
    moveTextLine(store, 0.0f, store.graphicState().textLeading());
}

void setTextMatrix(PdfScanner& scanner, KVPDFDatabase& store) {
    std::array<std::optional<float>, 6> m;
    for (size_t i = m.size(); i-- > 0;)
        m[i] = scanner.popNumber();
    for (const std::optional<float>& value : m)
        if (!value)
            return;
    const pf::AffineTransform matrix(*m[0], *m[1], *m[2], *m[3], *m[4], *m[5]);
    store.graphicState().setTextMatrix(matrix);
    store.graphicState().setTextLineMatrix(matrix);
}

// A string of a show operator: its codes and their text.
struct ShownString {
    std::string codes;
    QString text;
};

// The codes' advance in units of the font size: the font's widths where it has them, else the
// advance of their text in the font it is shown in.
double advanceOf(const KVPDFDatabase& store, const ShownString& shown) {
    if (store.currentWidths())
        if (const std::optional<double> advance = store.currentWidths()->advanceOf(shown.codes))
            return *advance;
    const PdfFont font = store.graphicState().font();
    return font.widthOfString(shown.text) / font.pointSize();
}

// The codes that take the word spacing: one-byte codes 32; two-byte codes never do.
int wordSpacesOf(const KVPDFDatabase& store, const std::string& codes) {
    if (store.encoding() == KVPDFDatabase::EncodingToUnicodeMap)
        return 0;
    return int(std::count(codes.begin(), codes.end(), ' '));
}

// A string of a run and the shift before it (PDF's thousandths of the font size, positive
// moving back).
struct KernedString {
    ShownString shown;
    double shiftBefore = 0.0;
};

// The strings are shown as one run that fills their advances; each shift between two of them
// is kept after the last character of the string before it, where the page puts it (a shift
// before any character, after strings of no text, is spread over the run).
void showRun(KVPDFDatabase& store, const std::vector<KernedString>& strings) {
    ShownString run;
    double advance = 0.0;
    std::vector<PdfAttributedString::PairKern> kerns;
    for (const KernedString& string : strings) {
        const auto space = float(-string.shiftBefore / 1000.0);
        const int after = int(run.text.size()) - 1;
        if (after < 0)
            advance += double(space);
        else if (!kerns.empty() && kerns.back().index == after)
            kerns.back().space += space;
        else if (space != 0.0f)
            kerns.push_back({after, space});
        run.codes += string.shown.codes;
        run.text += string.shown.text;
        advance += advanceOf(store, string.shown);
    }
    store.graphicState().setAttributedString(PdfAttributedString(run.text));
    store.appendText(std::isfinite(advance) ? std::optional(advance) : std::nullopt,
                     wordSpacesOf(store, run.codes), std::move(kerns));
}

void showString(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::string> bytes = scanner.popString();
    if (!bytes)
        return;
    if (const PdfPaintedFont* painted = store.paintedFontFor(*bytes))
        painted->show(scanner, *bytes, store);
    else if (std::optional<QString> text = decodePDFString(*bytes, store))
        showRun(store, {{{*bytes, std::move(*text)}}});
}

// Moves the text matrix along its line by a shift of an array (thousandths of the font size,
// positive moving back).
void moveByShift(KVPDFDatabase& store, double shift) {
    const double distance = -shift / 1000.0 * double(store.graphicState().fontSize()) *
                            double(store.horizontalScaling());
    if (std::isfinite(distance))
        store.graphicState().translateTextMatrix(distance, 0.0);
}

// A painted font paints each string's glyphs in turn, moved by the numbers between them.
void showPaintedStrings(PdfScanner& scanner, const std::vector<PdfOperand>& array,
                      const PdfPaintedFont& font, KVPDFDatabase& store) {
    for (const PdfOperand& element : array) {
        if (element.type == PdfOperand::Type::Number)
            moveByShift(store, element.number);
        else if (element.type == PdfOperand::Type::String)
            font.show(scanner, element.bytes, store);
    }
}

// The array's strings joined: the codes it shows.
std::string stringsOf(const std::vector<PdfOperand>& array) {
    std::string codes;
    for (const PdfOperand& element : array)
        if (element.type == PdfOperand::Type::String)
            codes += element.bytes;
    return codes;
}

// A shift between strings of an array that is slight kerning, not a gap: it moves the next
// string on by less than the tenth of the font size past which readers (pdftotext among them)
// see a break between words, or back by as little; a deeper pair kern (as "T" before "u")
// starts a run of its own.
bool isKerning(float shift) {
    return shift > -100.0f && shift < 100.0f;
}

// Strings are shown in turn; a number n between them moves the next one by -n / 1000 of the
// font size in text space (PDF's thousandths of a text-space unit per point of size). Strings
// apart by kerning only are shown as one run, so that a kerned word or line stays one text;
// a larger shift starts a new run. Elements of other kinds, and numbers that are not finite,
// are passed over.
void showStrings(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::vector<PdfOperand>> array = scanner.popArray();
    if (!array)
        return;
    if (const PdfPaintedFont* painted = store.paintedFontFor(stringsOf(*array))) {
        showPaintedStrings(scanner, *array, *painted, store);
        return;
    }
    std::vector<std::variant<float, ShownString>> items;
    items.reserve(array->size());
    for (const PdfOperand& element : *array) {
        if (element.type == PdfOperand::Type::Number) {
            const auto shift = static_cast<float>(element.number);
            if (std::isfinite(shift))
                items.emplace_back(shift);
        } else if (element.type == PdfOperand::Type::String) {
            std::optional<QString> text = decodePDFString(element.bytes, store);
            if (!text)
                return;
            items.emplace_back(ShownString{element.bytes, std::move(*text)});
        }
    }
    std::vector<KernedString> run;
    double pendingShift = 0.0; // since the run's last string
    const auto moveBy = [&store](double shift) { moveByShift(store, shift); };
    for (auto& item : items) {
        if (auto* shown = std::get_if<ShownString>(&item)) {
            if (run.empty() || !isKerning(float(pendingShift))) {
                if (!run.empty())
                    showRun(store, run);
                run.clear();
                moveBy(pendingShift);
                pendingShift = 0.0;
            }
            run.push_back({std::move(*shown), pendingShift});
            pendingShift = 0.0;
            continue;
        }
        pendingShift += double(std::get<float>(item));
    }
    if (!run.empty())
        showRun(store, run);
    moveBy(pendingShift);
}

// `'` is `T*` then `Tj`: the string goes on the next line.
void nextLineShowString(PdfScanner& scanner, KVPDFDatabase& store) {
    nextLine(scanner, store);
    showString(scanner, store);
}

// `"` also sets the word and character spacing before moving to the next line and showing the
// string. Operands pop from the top: string, then character spacing, then word spacing.
void spacedNextLineShowString(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::string> bytes = scanner.popString();
    const std::optional<float> charSpacing = scanner.popNumber();
    const std::optional<float> wordSpacing = scanner.popNumber();
    if (!bytes || !charSpacing || !wordSpacing)
        return;
    store.setCharSpacing(*charSpacing);
    store.setWordSpacing(*wordSpacing);
    nextLine(scanner, store);
    if (const PdfPaintedFont* painted = store.paintedFontFor(*bytes))
        painted->show(scanner, *bytes, store);
    else if (std::optional<QString> text = decodePDFString(*bytes, store))
        showRun(store, {{{*bytes, std::move(*text)}}});
}

// `d1` begins a Type 3 glyph without colours of its own: a stencil painted in the text's fill
// colour, its strokes too, as viewers paint it.
void beginUncolouredGlyph(PdfScanner&, KVPDFDatabase& store) {
    KVPDFGraphicState& state = store.graphicState();
    state.setStrokeColorSpace(state.colorSpace());
    state.setStrokeColor(state.color());
    state.fixColours();
}

} // namespace

void addTextOperators(PdfOperatorTable& table) {
    table.setCallback("BT", beginText);
    table.setCallback("ET", endText);
    table.setCallback("Tc", setCharSpacing);
    table.setCallback("Tw", setWordSpacing);
    table.setCallback("Tz", setHorizontalScaling);
    table.setCallback("Tf", setFont);
    table.setCallback("Tr", setTextRenderMode);
    table.setCallback("Ts", setTextRise);
    table.setCallback("Td", moveText);
    table.setCallback("TD", moveTextSettingLeading);
    table.setCallback("TL", setLeading);
    table.setCallback("T*", nextLine);
    table.setCallback("Tm", setTextMatrix);
    table.setCallback("Tj", showString);
    table.setCallback("TJ", showStrings);
    table.setCallback("'", nextLineShowString);
    table.setCallback("\"", spacedNextLineShowString);
    table.setCallback("d1", beginUncolouredGlyph);
}

} // namespace pw
