// The content-stream scanner: qpdf's tokenizer, an operand stack and the operator table.
#include "import/pdf/PdfScanner.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfInlineImage.h"
#include "platform/services/Logging.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace pw {

namespace {

using Type = PdfOperand::Type;

// A PDF number token: digits with an optional sign and decimal point ("+.5", "-3.", "17").
PdfOperand numberOperand(const std::string& text) {
    std::string_view digits = text;
    // from_chars takes a leading minus but no plus, so "+.5" has to become ".5" before it is read
    // as 0.5.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Reading must have used the whole token: a number followed by other characters is refused,
    // and so is one too large for a double.
    if (error != std::errc() || end != digits.data() + digits.size())
        return {}; // not a number PDF knows: an operand no pop accepts
    return PdfOperand::ofNumber(value);
}

} // namespace

// Builds operands from tokens: arrays and dictionaries nest up to MaxNesting, and at most
// MaxOperandElements elements are kept for one operator. What goes beyond marks the operator's
// operands as overflowed, so the operator is skipped rather than run on a damaged stack.
struct PdfScanner::Reader {
    std::vector<PdfOperand> open; // arrays and dictionaries being read, outermost first
    int droppedDepth = 0;         // nesting beyond MaxNesting, read and dropped
    // Counts nested elements and closed containers alike: "[1 2]" adds three, its two numbers and
    // then the array.
    int elements = 0;
    bool overflowed = false;

    void add(PdfOperand operand, std::vector<PdfOperand>& stack) {
        // What stands inside a dropped container is dropped with it.
        if (droppedDepth > 0)
            return;
        if (++elements > MaxOperandElements) {
            overflowed = true;
            return;
        }
        // Elements go to the innermost open container, so the operand stack only ever receives
        // finished ones.
        if (open.empty())
            stack.push_back(std::move(operand));
        else
            open.back().elements.push_back(std::move(operand));
    }

    void openContainer(Type type) {
        // With MaxNesting at 32, the 32nd level is kept and the 33rd dropped. Further openers are
        // then only counted, so that their closers can be told from those of the kept levels.
        if (droppedDepth > 0 || static_cast<int>(open.size()) >= MaxNesting) {
            ++droppedDepth;
            overflowed = true;
            return;
        }
        PdfOperand container;
        container.type = type;
        open.push_back(std::move(container));
    }

    // A closer without its opener is ignored.
    void closeContainer(Type type, std::vector<PdfOperand>& stack) {
        // Closers leave the dropped levels first, whatever their type; only at depth 0 do they
        // reach the containers in `open` again.
        if (droppedDepth > 0) {
            --droppedDepth;
            return;
        }
        if (open.empty() || open.back().type != type)
            return;
        // The container leaves `open` before it is added; otherwise add() would put it inside
        // itself instead of into its parent or onto the stack.
        PdfOperand done = std::move(open.back());
        open.pop_back();
        add(std::move(done), stack);
    }

    // Runs after each operator. Containers still open are discarded here, so an array that was
    // never closed cannot swallow the operands of the operators after it.
    void reset() {
        open.clear();
        droppedDepth = 0;
        elements = 0;
        overflowed = false;
    }
};

PdfScanner::PdfScanner(const PdfContentStream& stream, const PdfOperatorTable& table,
                       KVPDFDatabase& info)
    : _stream(stream), _table(table), _info(info) {}

bool PdfScanner::scan() {
    const std::string& bytes = _stream.bytes();
    if (bytes.empty())
        return true;
    // qpdf reads the bytes in place; the buffer only borrows them.
    Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size());
    // The source points at the local buffer without owning it, so `buffer` has to be declared
    // first and outlive it.
    auto input = std::make_shared<BufferInputSource>("content stream", &buffer);
    QPDFTokenizer tokenizer;
    // Makes the end of the bytes a token of its own, tt_eof, which ends the loop below, instead of
    // an error.
    tokenizer.allowEOF();
    Reader reader;
    try {
        for (;;) {
            // The last argument allows bad tokens: they are returned and fall to the default case
            // instead of throwing.
            const QPDFTokenizer::Token token = tokenizer.readToken(input, "content stream", true);
            switch (token.getType()) {
            case QPDFTokenizer::tt_eof:
                return true;
            case QPDFTokenizer::tt_integer:
            case QPDFTokenizer::tt_real:
                reader.add(numberOperand(token.getValue()), _operands);
                break;
            case QPDFTokenizer::tt_name:
                // qpdf keeps the slash in a name's value. It is cut off here, so "/W" is compared
                // as "W" in countInlineImage().
                reader.add(PdfOperand::ofBytes(Type::Name, token.getValue().substr(1)), _operands);
                break;
            case QPDFTokenizer::tt_string:
                reader.add(PdfOperand::ofBytes(Type::String, token.getValue()), _operands);
                break;
            case QPDFTokenizer::tt_bool: {
                PdfOperand flag;
                flag.type = Type::Boolean;
                flag.boolean = token.getValue() == "true";
                reader.add(std::move(flag), _operands);
                break;
            }
            case QPDFTokenizer::tt_null:
                // A null takes its place on the stack like any operand, so those around it keep
                // their positions.
                reader.add(PdfOperand(), _operands);
                break;
            case QPDFTokenizer::tt_array_open:
                reader.openContainer(Type::Array);
                break;
            case QPDFTokenizer::tt_array_close:
                reader.closeContainer(Type::Array, _operands);
                break;
            case QPDFTokenizer::tt_dict_open:
                reader.openContainer(Type::Dictionary);
                break;
            case QPDFTokenizer::tt_dict_close:
                reader.closeContainer(Type::Dictionary, _operands);
                break;
            case QPDFTokenizer::tt_word:
                // The operands are still on the stack here, and both calls read them. The data is
                // read past even when the operator is unknown or overflowed, as the samples would
                // otherwise be tokenized as content.
                if (token.getValue() == "ID") {
                    // A drawing program decodes the image at its size.
                    countInlineImage();
                    // The image's bytes follow the one white-space character after ID.
                    char space;
                    input->read(&space, 1);
                    readInlineImageData(input, tokenizer);
                }
                // Asked for every word, known to the table or not. A refusal ends the scan with
                // true, as false stands for a stream that could not be read.
                if (!_info.pageScan()->takeOperator())
                    return true;
                if (reader.overflowed)
                    pf::logDebug(QStringLiteral("Operator %1 skipped: too many operands")
                                     .arg(QString::fromStdString(token.getValue())));
                else
                    callOperator(token.getValue());
                // Cleared after known, unknown and skipped operators alike, so that nothing left
                // over is taken for an operand of the next one.
                _operands.clear();
                _inlineImageData.clear();
                reader.reset();
                if (_info.pageScan()->isRecordingStopped())
                    return true;
                break;
            // The operands gathered so far stay on the stack and still reach the next operator.
            default: // bad tokens, braces of PostScript functions
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Lack of memory is passed on to the caller, not reported as a damaged stream.
        throw;
    } catch (const std::exception& error) {
        pf::logDebug(QStringLiteral("PDF content stream unreadable: %1").arg(error.what()));
        return false;
    }
}

void PdfScanner::countInlineImage() {
    double width = 0, height = 0;
    // Keys lie at even places and values at odd ones: in "/W 8 /H 4", i = 1 pairs W with 8 and i =
    // 3 pairs H with 4. A last operand without a partner is left out, and a repeated key's last
    // number counts.
    for (size_t i = 1; i < _operands.size(); i += 2) {
        const PdfOperand& key = _operands[i - 1];
        const PdfOperand& value = _operands[i];
        if (key.type != Type::Name || value.type != Type::Number)
            continue;
        if (key.bytes == "W" || key.bytes == "Width")
            width = value.number;
        else if (key.bytes == "H" || key.bytes == "Height")
            height = value.number;
    }
    // A size the dictionary does not give is passed as 0.
    _info.pageScan()->countDrawnImage(width, height);
}

namespace {

bool isPdfWhiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c) {
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// Where the operator EI that ends an image's data at `end` finishes: after white space, EI and
// a white space, a delimiter or the end of the bytes; nothing when there is no such EI.
std::optional<size_t> endOfImageOperator(const std::string& bytes, size_t end) {
    // `end` must not lie beyond the bytes. White space may also be absent, with EI directly after
    // the samples.
    size_t at = end;
    while (at < bytes.size() && isPdfWhiteSpace(bytes[at]))
        ++at;
    // At the very end this compares an empty rest, which differs from "EI" and does not throw.
    if (bytes.compare(at, 2, "EI") != 0)
        return std::nullopt;
    at += 2;
    // "EI/Fm" ends the image, "EIx" does not. For "\nEI Q" with the newline at 10, the result is
    // 13, the space after EI.
    if (at < bytes.size() && !isPdfWhiteSpace(bytes[at]) && !isPdfDelimiter(bytes[at]))
        return std::nullopt;
    return at;
}

} // namespace

void PdfScanner::readInlineImageData(std::shared_ptr<InputSource> input,
                                     QPDFTokenizer& tokenizer) {
    const std::string& bytes = _stream.bytes();
    const auto start = static_cast<size_t>(input->tell());
    // The length has to fit in what is left: with 1000 bytes and a start of 900, at most 100. The
    // min keeps the unsigned subtraction from wrapping around.
    if (const std::optional<int64_t> length = unfilteredInlineImageLength(_operands);
        length && *length <= int64_t(bytes.size() - std::min(start, bytes.size()))) {
        // Without an EI behind it the length is given up. The input has not moved yet, so the
        // search below begins at the same place.
        if (const std::optional<size_t> after = endOfImageOperator(bytes, start + size_t(*length))) {
            _inlineImageData = bytes.substr(start, size_t(*length));
            // Scanning goes on right after EI, so neither the samples nor EI itself come up as
            // tokens.
            input->seek(static_cast<qpdf_offset_t>(*after), SEEK_SET);
            return;
        }
    }
    // Must come directly before readToken(), as it applies to the next token read.
    tokenizer.expectInlineImage(input);
    const QPDFTokenizer::Token data = tokenizer.readToken(input, "inline image", true);
    // With any other token the data stays empty, and the ID operator is called all the same.
    if (data.getType() == QPDFTokenizer::tt_inline_image)
        _inlineImageData = data.getValue();
}

void PdfScanner::callOperator(const std::string& name) {
    const PdfOperatorTable::Callback callback = _table.callbackFor(name);
    if (!callback)
        return;
    try {
        callback(*this, _info);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // A failing callback costs only its own operator; scan() clears what it left on the stack.
        pf::logDebug(QStringLiteral("Operator %1 Error: %2")
                         .arg(QString::fromStdString(name), QString::fromUtf8(error.what())));
    }
}

std::optional<PdfOperand> PdfScanner::popObject() {
    if (_operands.empty())
        return std::nullopt;
    // The last operand written comes off first: for "1 2 Td" the pops give 2, then 1.
    PdfOperand top = std::move(_operands.back());
    _operands.pop_back();
    return top;
}

std::optional<float> PdfScanner::popNumber() {
    const std::optional<PdfOperand> top = popObject();
    if (!top || top->type != Type::Number)
        return std::nullopt;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too, as is 1e39 or -1e39.
    if (!(std::abs(top->number) <= double(std::numeric_limits<float>::max())))
        return std::nullopt; // not finite once a float
    return static_cast<float>(top->number);
}

std::optional<std::string> PdfScanner::popName() {
    std::optional<PdfOperand> top = popObject();
    if (!top || top->type != Type::Name)
        return std::nullopt;
    // `top` is not const here, so the bytes are moved out of it and not copied.
    return std::move(top->bytes);
}

std::optional<std::string> PdfScanner::popString() {
    std::optional<PdfOperand> top = popObject();
    if (!top || top->type != Type::String)
        return std::nullopt;
    return std::move(top->bytes);
}

std::optional<std::vector<PdfOperand>> PdfScanner::popArray() {
    std::optional<PdfOperand> top = popObject();
    if (!top || top->type != Type::Array)
        return std::nullopt;
    return std::move(top->elements);
}

void PdfOperatorTable::setCallback(const std::string& name, Callback callback) {
    // Finds the entry itself or the place where it belongs: with "BT" and "Tj" registered, "ET"
    // goes before "Tj". This keeps the order that callbackFor() searches by.
    const auto at = std::lower_bound(
        _callbacks.begin(), _callbacks.end(), name,
        [](const auto& entry, const std::string& key) { return entry.first < key; });
    if (at != _callbacks.end() && at->first == name)
        at->second = callback;
    else
        _callbacks.insert(at, {name, callback});
}

PdfOperatorTable::Callback PdfOperatorTable::callbackFor(const std::string& name) const {
    // The comparison must stay the same as in setCallback(), or the binary search misses
    // registered names.
    const auto at = std::lower_bound(
        _callbacks.begin(), _callbacks.end(), name,
        [](const auto& entry, const std::string& key) { return entry.first < key; });
    return at != _callbacks.end() && at->first == name ? at->second : nullptr;
}

} // namespace pw
