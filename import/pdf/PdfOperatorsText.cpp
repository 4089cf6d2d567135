// The text operators: text objects, spacing, fonts, positioning and showing strings.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfOperators.h"
#include "import/pdfresources/PdfResourceLoaders.h"

#include <cmath>
#include <variant>

namespace pw {

namespace {

// The character spacing is text state that PDF keeps from one text object to the next.
void beginText(PdfScanner&, KVPDFDatabase& store) {
    store.graphicState().setTextMatrix(pf::AffineTransform{});
    store.graphicState().setTextLineMatrix(pf::AffineTransform{});
}

void endText(PdfScanner&, KVPDFDatabase& store) {
    store.graphicState().setTextMatrix(pf::AffineTransform{});
}

void setCharSpacing(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> spacing = scanner.popNumber())
        store.setCharSpacing(*spacing);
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

// The codes' advance comes from the font's widths when a one-byte font has them.
void show(KVPDFDatabase& store, const QString& text, const std::string& codes) {
    std::optional<double> advance;
    if (store.encoding() != KVPDFDatabase::EncodingToUnicodeMap && store.currentWidths())
        advance = store.currentWidths()->advanceOf(codes);
    store.graphicState().setAttributedString(PdfAttributedString(text));
    store.appendText(advance);
}

void showString(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::string> bytes = scanner.popString();
    if (!bytes)
        return;
    if (const std::optional<QString> text = decodePDFString(*bytes, store))
        show(store, *text, *bytes);
}

// Strings are shown in turn; a number n between them moves the next one by -n / 1000 of the
// font size in text space (PDF's thousandths of a text-space unit per point of size). Elements
// of other kinds, and numbers that are not finite, are passed over.
void showStrings(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::vector<PdfOperand>> array = scanner.popArray();
    if (!array)
        return;
    std::vector<std::variant<float, std::pair<QString, std::string>>> items;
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
            items.emplace_back(std::pair(std::move(*text), element.bytes));
        }
    }
    for (const auto& item : items) {
        if (const auto* shown = std::get_if<std::pair<QString, std::string>>(&item)) {
            show(store, shown->first, shown->second);
            continue;
        }
        const double shift =
            -double(std::get<float>(item)) / 1000.0 * double(store.graphicState().fontSize());
        if (std::isfinite(shift))
            store.graphicState().translateTextMatrix(shift, 0.0);
    }
}

// `'` is `T*` then `Tj`: the string goes on the next line.
void nextLineShowString(PdfScanner& scanner, KVPDFDatabase& store) {
    nextLine(scanner, store);
    showString(scanner, store);
}

// `"` also sets the character spacing (its word spacing is not kept, as `Tw` is not) before
// moving to the next line and showing the string. Operands pop from the top: string, then
// character spacing, then word spacing.
void spacedNextLineShowString(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::string> bytes = scanner.popString();
    const std::optional<float> charSpacing = scanner.popNumber();
    const std::optional<float> wordSpacing = scanner.popNumber();
    if (!bytes || !charSpacing || !wordSpacing)
        return;
    store.setCharSpacing(*charSpacing);
    nextLine(scanner, store);
    if (const std::optional<QString> text = decodePDFString(*bytes, store))
        show(store, *text, *bytes);
}

} // namespace

void addTextOperators(PdfOperatorTable& table) {
    table.setCallback("BT", beginText);
    table.setCallback("ET", endText);
    table.setCallback("Tc", setCharSpacing);
    table.setCallback("Tf", setFont);
    table.setCallback("Td", moveText);
    table.setCallback("TD", moveTextSettingLeading);
    table.setCallback("TL", setLeading);
    table.setCallback("T*", nextLine);
    table.setCallback("Tm", setTextMatrix);
    table.setCallback("Tj", showString);
    table.setCallback("TJ", showStrings);
    table.setCallback("'", nextLineShowString);
    table.setCallback("\"", spacedNextLineShowString);
}

} // namespace pw
