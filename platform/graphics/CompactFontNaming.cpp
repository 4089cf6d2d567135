// Reading a CFF program's leading structures (header, name, top dictionary and string indexes)
// as hostile data, and writing them again with a family string of the program's own.
#include "platform/graphics/CompactFontNaming.h"

#include <vector>

namespace pf {

namespace {

// The first string number that is not one of the format's standard strings.
constexpr int FirstCustomString = 391;
// The highest string number withCompactFamily may hand out. A program with 64608 strings still
// gets one more, since 391 + 64608 is 64999; with 64609 it is refused.
constexpr int MaxStringNumber = 64999;

// Top dictionary operators (two-byte ones as 1200 + their second byte).
enum Operator : int {
    FamilyName = 3,
    Charset = 15,
    Encoding = 16,
    CharStrings = 17,
    Private = 18,
    RegistryOrderingSupplement = 1230,
    FontDictionaries = 1236,
    FontDictionarySelect = 1237,
};

// Reads big-endian, so the bytes 01 2C give 300. Nothing here checks the range: the caller must
// already know that `at + size` lies within `bytes`, and `size` must not pass 4 or the high bytes
// are shifted out.
quint32 unsignedAt(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// An index: `count` objects, the i-th from `starts[i]` to `starts[i + 1]`, whole bytes from
// `begin` to `end`.
struct Index {
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<qsizetype> starts;

    // There is one start more than there are objects, the last being the end of the last object.
    // An empty index therefore holds a single start; an Index never filled in would count -1.
    qsizetype count() const { return qsizetype(starts.size()) - 1; }
    QByteArray object(const QByteArray& bytes, qsizetype i) const {
        return bytes.mid(starts[i], starts[i + 1] - starts[i]);
    }
};

// Reads a two-byte count, a byte giving the width of the offsets, count + 1 offsets and then the
// objects. Each is checked against the program's size before it is used, so callers can take
// objects from the result without checks of their own.
std::optional<Index> indexAt(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size())
        return std::nullopt;
    // An index of no objects is its two count bytes alone, with no offset size or offsets after
    // them, so `end` is already right for the next structure to start there.
    Index index{at, at + 2, {at + 2}};
    const qsizetype count = unsignedAt(bytes, at, 2);
    if (count == 0)
        return index;
    if (at + 3 > bytes.size())
        return std::nullopt;
    const int offsetSize = quint8(bytes[at + 2]);
    const qsizetype offsets = at + 3;
    // The whole offset array must fit before any of it is read. The count is at most 65535 and the
    // width at most 4, so the product cannot overflow.
    if (offsetSize < 1 || offsetSize > 4 || offsets + (count + 1) * offsetSize > bytes.size())
        return std::nullopt;
    // Offsets count from 1, so they are added to the byte before the first object. For one object
    // at `at` = 4 with one-byte offsets, the offsets are at 7 and 8, `data` is 8, and offset 1
    // leads to 9.
    const qsizetype data = offsets + (count + 1) * offsetSize - 1;
    index.starts.clear();
    for (qsizetype i = 0; i <= count; ++i) {
        const qsizetype start = data + unsignedAt(bytes, offsets + i * offsetSize, offsetSize);
        // The first offset must be 1, none may be less than the one before, and none may pass the
        // program's end. This keeps every object's length from being negative; equal offsets are
        // an empty object.
        if ((i == 0 && start != data + 1) || (i > 0 && start < index.starts.back()) ||
            start > bytes.size())
            return std::nullopt;
        index.starts.push_back(start);
    }
    index.end = index.starts.back();
    return index;
}

// The reverse of indexAt. The count is written in two bytes, so there must be at most 65535
// objects; withCompactFamily's limit on string numbers keeps to that.
QByteArray indexOf(const std::vector<QByteArray>& objects) {
    QByteArray written;
    const auto append = [&written](quint32 value, int size) {
        for (int i = size - 1; i >= 0; --i)
            written += char((value >> (8 * i)) & 0xFF);
    };
    append(quint32(objects.size()), 2);
    if (objects.empty())
        return written;
    quint32 last = 1;
    for (const QByteArray& object : objects)
        last += quint32(object.size());
    // `last` is the largest offset to be written, one more than the objects' total size, and picks
    // the narrowest width: 254 bytes of objects give 255 and one-byte offsets, 255 bytes give 256
    // and two-byte ones.
    const int offsetSize = last < (1u << 8) ? 1 : last < (1u << 16) ? 2 : last < (1u << 24) ? 3 : 4;
    append(quint32(offsetSize), 1);
    quint32 offset = 1;
    append(offset, offsetSize);
    // Writes where each object ends, which is also where the next starts; with the 1 written
    // before, that makes count + 1 offsets.
    for (const QByteArray& object : objects)
        append(offset += quint32(object.size()), offsetSize);
    for (const QByteArray& object : objects)
        written += object;
    return written;
}

// One entry of a dictionary: its operands as written, their integer values (a real operand
// reads as none), and its operator.
struct Entry {
    QByteArray written;
    std::vector<std::optional<qint64>> numbers;
    int op = 0;
};

// The operand at `at`, its size, and its integer value; nothing for a byte that starts none.
struct Operand {
    qsizetype size = 0;
    std::optional<qint64> number;
};

// `at` must lie within `dict`, as the first byte is read unchecked. An operand cut short by the
// dictionary's end falls through to the last return and reads as nothing.
std::optional<Operand> operandAt(const QByteArray& dict, qsizetype at) {
    const int b0 = quint8(dict[at]);
    const qsizetype left = dict.size() - at;
    if (b0 >= 32 && b0 <= 246)
        return Operand{1, b0 - 139};
    if (b0 >= 247 && b0 <= 254 && left >= 2) {
        const int b1 = quint8(dict[at + 1]);
        // The two ranges mirror each other: 247 0 is 108 and 250 255 is 1131, while 251 0 is -108
        // and 254 255 is -1131.
        return Operand{2, b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108};
    }
    if (b0 == 28 && left >= 3)
        return Operand{3, qint16(unsignedAt(dict, at + 1, 2))};
    if (b0 == 29 && left >= 5)
        return Operand{5, qint32(unsignedAt(dict, at + 1, 4))};
    if (b0 == 30) {
        // A real number is packed as two half-bytes to a byte and ends at the first half-byte of
        // F. Only its length is found, since its bytes are copied as written.
        for (qsizetype i = at + 1; i < dict.size(); ++i)
            if ((quint8(dict[i]) & 0x0F) == 0x0F || (quint8(dict[i]) >> 4) == 0x0F)
                return Operand{i - at + 1, std::nullopt};
    }
    return std::nullopt;
}

// Operands come before their operator, so they gather in `entry` until an operator byte closes it.
// One unreadable byte refuses the whole dictionary, because the entries after it could not be
// located.
std::optional<std::vector<Entry>> entriesOf(const QByteArray& dict) {
    std::vector<Entry> entries;
    Entry entry;
    for (qsizetype at = 0; at < dict.size();) {
        const int b0 = quint8(dict[at]);
        if (b0 <= 21) {
            if (b0 == 12 && at + 1 >= dict.size())
                return std::nullopt;
            // Byte 12 announces a second operator byte: 12 30 becomes 1230, clear of the one-byte
            // operators 0 to 21.
            entry.op = b0 == 12 ? 1200 + quint8(dict[at + 1]) : b0;
            entry.written += dict.mid(at, b0 == 12 ? 2 : 1);
            at += b0 == 12 ? 2 : 1;
            entries.push_back(std::exchange(entry, {}));
            continue;
        }
        const std::optional<Operand> operand = operandAt(dict, at);
        // 48 is the format's limit on operands before one operator; it also bounds what a damaged
        // dictionary can pile up.
        if (!operand || entry.numbers.size() >= 48)
            return std::nullopt;
        entry.written += dict.mid(at, operand->size);
        entry.numbers.push_back(operand->number);
        at += operand->size;
    }
    // Operands left over with no operator after them mean a truncated dictionary.
    if (!entry.written.isEmpty())
        return std::nullopt;
    return entries;
}

// Always the long form, even for small values: 1000 is 29 0 0 3 232. Only the low 32 bits are
// kept.
QByteArray fiveByteNumber(qint64 value) {
    QByteArray written(1, char(29));
    for (int i = 3; i >= 0; --i)
        written += char((quint32(value) >> (8 * i)) & 0xFF);
    return written;
}

// The program's leading structures, read.
struct Layout {
    qsizetype headerSize = 0;
    Index names, tops, strings, globalSubroutines;
    std::vector<Entry> top;
};

std::optional<Layout> layoutOf(const QByteArray& program) {
    if (program.size() < 4 || quint8(program[0]) != 1)
        return std::nullopt;
    Layout layout;
    layout.headerSize = quint8(program[2]);
    const int offsetSize = quint8(program[3]);
    if (layout.headerSize < 4 || offsetSize < 1 || offsetSize > 4)
        return std::nullopt;
    // The four indexes lie back to back with no table of positions, so each can be found only from
    // the end of the one before. A failure passes down the chain and leaves `subroutines` empty.
    const std::optional<Index> names = indexAt(program, layout.headerSize);
    const std::optional<Index> tops = names ? indexAt(program, names->end) : std::nullopt;
    const std::optional<Index> strings = tops ? indexAt(program, tops->end) : std::nullopt;
    const std::optional<Index> subroutines = strings ? indexAt(program, strings->end) : std::nullopt;
    if (!subroutines || names->count() != 1 || tops->count() != 1)
        return std::nullopt;
    std::optional<std::vector<Entry>> top = entriesOf(tops->object(program, 0));
    if (!top)
        return std::nullopt;
    // CID-keyed programs are refused because their font dictionaries hold further offsets outside
    // the top dictionary, which shiftedEntry would not move.
    for (const Entry& entry : *top)
        if (entry.op == RegistryOrderingSupplement || entry.op == FontDictionaries)
            return std::nullopt;
    layout.names = *names;
    layout.tops = *tops;
    layout.strings = *strings;
    layout.globalSubroutines = *subroutines;
    layout.top = std::move(*top);
    return layout;
}

// The entry's operands written again with its offset (the last operand, for those entries
// that hold one past the leading structures) moved by `shift`, as five-byte numbers that keep
// the dictionary's size whatever the shift; the entry as written for any other operator.
// Nothing for an offset that points into the leading structures.
std::optional<QByteArray> shiftedEntry(const Entry& entry, qsizetype shift, qsizetype firstData) {
    // These small values name a predefined charset or encoding rather than a position, so shifting
    // them would turn them into wrong offsets.
    const bool predefined = (entry.op == Charset && entry.numbers.size() == 1 &&
                             entry.numbers[0] && *entry.numbers[0] <= 2) ||
                            (entry.op == Encoding && entry.numbers.size() == 1 &&
                             entry.numbers[0] && *entry.numbers[0] <= 1);
    const bool holdsOffset = entry.op == Charset || entry.op == Encoding ||
                             entry.op == CharStrings || entry.op == Private ||
                             entry.op == FontDictionarySelect;
    if (!holdsOffset || predefined)
        return entry.written;
    // Private holds a size and then an offset; the others hold an offset alone.
    const size_t operands = entry.op == Private ? 2 : 1;
    if (entry.numbers.size() != operands)
        return std::nullopt;
    QByteArray written;
    for (size_t i = 0; i < operands; ++i) {
        const std::optional<qint64>& number = entry.numbers[i];
        // Only data from `firstData` on moves as one block, so an offset before it has no single
        // shift that would keep it right.
        if (!number || *number < 0 || (i + 1 == operands && *number < firstData))
            return std::nullopt;
        written += fiveByteNumber(i + 1 == operands ? *number + shift : *number);
    }
    written += entry.written.right(entry.op >= 1200 ? 2 : 1);
    return written;
}

} // namespace

std::optional<FamilySpan> compactFamilyOf(const QByteArray& program) {
    const std::optional<Layout> layout = layoutOf(program);
    if (!layout)
        return std::nullopt;
    for (const Entry& entry : layout->top) {
        if (entry.op != FamilyName)
            continue;
        if (entry.numbers.size() != 1 || !entry.numbers[0])
            return std::nullopt;
        // String 391 is the program's own string 0 and 393 its string 2. A negative result is a
        // standard string, whose text is not in the program.
        const qint64 string = *entry.numbers[0] - FirstCustomString;
        if (string < 0 || string >= layout->strings.count())
            return std::nullopt;
        return FamilySpan{layout->strings.starts[string], layout->strings.starts[string + 1]};
    }
    return std::nullopt;
}

std::optional<QByteArray> withCompactFamily(const QByteArray& program, const QByteArray& family) {
    const std::optional<Layout> layout = layoutOf(program);
    if (!layout || FirstCustomString + layout->strings.count() > MaxStringNumber)
        return std::nullopt;
    std::vector<QByteArray> strings;
    for (qsizetype i = 0; i < layout->strings.count(); ++i)
        strings.push_back(layout->strings.object(program, i));
    // The family goes after the existing strings, so the numbers by which other entries and glyph
    // names refer to those stay valid.
    const qint64 familyString = FirstCustomString + qint64(strings.size());
    strings.push_back(family);
    const QByteArray stringIndex = indexOf(strings);

    // The top dictionary's size does not depend on the shift (see shiftedEntry): measure it
    // with none, then write it with the shift that its size and the new strings make.
    const qsizetype firstData = layout->globalSubroutines.begin;
    const auto topWith = [&](qsizetype shift) -> std::optional<QByteArray> {
        QByteArray top;
        for (const Entry& entry : layout->top) {
            // Every old family entry is dropped and one new entry is written at the end, so a
            // program that had none gains one too. The old text stays among the strings.
            if (entry.op == FamilyName)
                continue;
            const std::optional<QByteArray> written = shiftedEntry(entry, shift, firstData);
            if (!written)
                return std::nullopt;
            top += *written;
        }
        return top + fiveByteNumber(familyString) + char(FamilyName);
    };
    const std::optional<QByteArray> measured = topWith(0);
    if (!measured)
        return std::nullopt;
    const QByteArray names = program.mid(layout->names.begin, layout->names.end - layout->names.begin);
    const qsizetype newFirstData = layout->headerSize + names.size() + indexOf({*measured}).size() +
                                   stringIndex.size();
    // An offset of 500 becomes 540 if `firstData` goes from 300 to 340. Dereferencing is sound
    // because no check in shiftedEntry depends on the shift: what passed with 0 passes again.
    const QByteArray top = *topWith(newFirstData - firstData);
    return program.left(layout->headerSize) + names + indexOf({top}) + stringIndex +
           program.mid(firstData);
}

} // namespace pf
