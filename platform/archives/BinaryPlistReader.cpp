// A bounds-checked reader of binary property lists that parses objects on demand.
#include "platform/archives/BinaryPlistReader.h"

#include "platform/archives/ArchiveError.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace pf::detail {

namespace {

// Reads a binary property list in place, decoding an object when it is asked for. The constructor
// checks the header and trailer and locates the offset table; object() then turns a reference into
// a descriptor with type, width, count and content position, having checked that the content ends
// before that table. The value and member methods take such a descriptor and read the bytes it
// points to. Damage found on this path throws ArchiveError through require(), whereas the counting
// pass of uidUses() skips what it cannot read.
constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

} // namespace

BinaryPlistReader::BinaryPlistReader(const QByteArray& data) : _data(data) {
    // The size is tested first, so that neither the comparison nor the subtraction below can go
    // past the data. The smallest size accepted is 8 + 32 = 40 bytes.
    require(size_t(_data.size()) >= kHeaderSize + kTrailerSize &&
                std::memcmp(_data.constData(), "bplist00", kHeaderSize) == 0,
            "no binary property list");
    // In 100 bytes of data the trailer starts at 68, the two widths are at 74 and 75, and the
    // object count, top object and table offset at 76, 84 and 92.
    const size_t trailer = size_t(_data.size()) - kTrailerSize;
    // Read through at(): the non-const operator[] would copy the whole data.
    _offsetWidth = uint8_t(_data.at(qsizetype(trailer + 6)));
    _refWidth = uint8_t(_data.at(qsizetype(trailer + 7)));
    // A width of 0 would divide by zero in the checks that follow, and one above 8 would not fit
    // the uint64_t that values are read into.
    require(_offsetWidth >= 1 && _offsetWidth <= 8 && _refWidth >= 1 && _refWidth <= 8,
            "damaged trailer");
    _objectCount = readUnsigned(trailer + 8, 8);
    _topObject = readUnsigned(trailer + 16, 8);
    const uint64_t tableOffset = readUnsigned(trailer + 24, 8);
    require(tableOffset >= kHeaderSize && tableOffset <= trailer, "damaged offset table");
    // Dividing avoids the overflow that multiplying a huge count by the width could cause. With
    // the trailer at 68, the table at 40 and a width of 2, at most 14 objects are accepted.
    // offsetOf() relies on this check to read the table unchecked.
    require(_objectCount <= (trailer - tableOffset) / _offsetWidth, "damaged object count");
    // Also rejects an empty table, as no index is below a count of 0.
    require(_topObject < _objectCount, "damaged top object");
    _offsetTable = size_t(tableOffset);
}

void BinaryPlistReader::require(bool condition, const char* problem) const {
    if (!condition)
        throw ArchiveError(std::string("not an archive: ") + problem);
}

uint64_t BinaryPlistReader::readUnsigned(size_t offset, unsigned width) const {
    // Compares the width with what is left after the offset, because offset + width could wrap
    // around for a huge offset.
    require(offset <= size_t(_data.size()) && width <= size_t(_data.size()) - offset,
            "value beyond the end of the data");
    return readChecked(offset, width);
}

// Big-endian read without a bounds check: the caller must have shown that the range lies within
// the data. The bytes 01 02 give 258.
uint64_t BinaryPlistReader::readChecked(size_t offset, unsigned width) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(_data.constData()) + offset;
    // References and offsets are mostly four bytes wide: read those in one go.
    if (width == 4) {
        uint32_t value;
        // Copied rather than read through a cast pointer, as the offset need not be aligned.
        std::memcpy(&value, bytes, sizeof value);
        return qFromBigEndian(value);
    }
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Returns 0 for a bad reference or offset instead of throwing. No object can start at 0, where the
// header lies, so the value is free to mean "none".
size_t BinaryPlistReader::offsetOf(uint64_t ref) const {
    if (ref >= _objectCount)
        return 0;
    // The constructor checked that the offset table holds _objectCount entries.
    const uint64_t offset = readChecked(_offsetTable + size_t(ref) * _offsetWidth, _offsetWidth);
    return offset >= kHeaderSize && offset < _offsetTable ? size_t(offset) : 0;
}

// Gives the position and number of the references an array or dictionary holds, or two zeros for
// other objects and damaged ones. A dictionary holds a key and a value reference per entry, so 3
// entries give 6.
std::pair<size_t, uint64_t> BinaryPlistReader::memberRefsAt(size_t offset) const {
    if (offset == 0)
        return {};
    const uint8_t marker = uint8_t(_data.at(qsizetype(offset)));
    const unsigned high = marker >> 4;
    if (high != 0xa && high != 0xd)
        return {};
    const size_t limit = _offsetTable;
    size_t p = offset + 1;
    uint64_t count = marker & 0x0f;
    // A low nibble of 15 means the count follows as an integer object, whose own low nibble is the
    // power of two of its width. DF 11 01 00 is a dictionary of 256 entries, hence 512 references.
    if (count == 0x0f) {
        if (p >= limit)
            return {};
        const uint8_t intMarker = uint8_t(_data.at(qsizetype(p++)));
        const unsigned width = 1u << (intMarker & 0x0f);
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0f) > 3 || width > limit - p)
            return {};
        count = readChecked(p, width);
        p += width;
    }
    const uint64_t refsPerMember = high == 0xd ? 2 : 1;
    // Once this holds, the count is bounded by the data size and doubling it below cannot
    // overflow.
    if (count > (limit - p) / (_refWidth * refsPerMember))
        return {};
    return {p, count * refsPerMember};
}

// The low nibble holds the width less one: marker 0x80 is followed by one byte, 0x81 by two.
std::optional<uint64_t> BinaryPlistReader::uidAt(size_t offset) const {
    if (offset == 0)
        return std::nullopt;
    const uint8_t marker = uint8_t(_data.at(qsizetype(offset)));
    const unsigned width = (marker & 0x0f) + 1u;
    if ((marker >> 4) != 0x8 || width > 8 || width > _offsetTable - offset - 1)
        return std::nullopt;
    return readChecked(offset + 1, width);
}

// A writer stores each UID once and containers name it by reference: the uses are counted per
// reference in one pass over the members, then credited to the UIDs those references hold, which
// reads each UID object once rather than once per member.
std::vector<uint8_t> BinaryPlistReader::uidUses(uint64_t uidCount) const {
    std::vector<uint8_t> refUses(size_t(_objectCount), 0);
    for (uint64_t ref = 0; ref < _objectCount; ++ref) {
        const auto [refs, count] = memberRefsAt(offsetOf(ref));
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t member = readChecked(refs + size_t(i) * _refWidth, _refWidth);
            // Stops at 2, since callers need to tell apart none, one and several; this also keeps
            // the count within a byte.
            if (member < _objectCount && refUses[size_t(member)] < 2)
                ++refUses[size_t(member)];
        }
    }
    std::vector<uint8_t> uses(size_t(uidCount), 0);
    for (uint64_t ref = 0; ref < _objectCount; ++ref) {
        if (refUses[size_t(ref)] == 0)
            continue;
        const std::optional<uint64_t> uid = uidAt(offsetOf(ref));
        // Several objects may hold the same UID, so their uses add up: two such objects referred
        // to once each give 1 + 1 = 2, and 1 + 2 is cut to 2.
        if (uid && *uid < uidCount)
            uses[size_t(*uid)] = uint8_t(std::min(2, uses[size_t(*uid)] + refUses[size_t(ref)]));
    }
    return uses;
}

BinaryPlistReader::Object BinaryPlistReader::object(uint64_t ref) const {
    require(ref < _objectCount, "object reference out of range");
    const uint64_t offset = readUnsigned(_offsetTable + size_t(ref) * _offsetWidth, _offsetWidth);
    // Objects lie between the header and the offset table.
    require(offset >= kHeaderSize && offset < _offsetTable, "object offset out of range");
    const size_t limit = _offsetTable;
    size_t p = size_t(offset);
    const uint8_t marker = uint8_t(_data[qsizetype(p++)]);
    const unsigned high = marker >> 4;
    const unsigned low = marker & 0x0f;

    Object result;
    // Moves p past the length when it is stored separately. It therefore has to run before fits(),
    // which measures from p, and before the content position is taken.
    auto lengthField = [&]() -> uint64_t {
        if (low != 0x0f)
            return low;
        require(p < limit, "length beyond the end of the data");
        const uint8_t intMarker = uint8_t(_data[qsizetype(p++)]);
        require((intMarker >> 4) == 0x1 && (intMarker & 0x0f) <= 3, "damaged length");
        const unsigned width = 1u << (intMarker & 0x0f);
        require(width <= limit - p, "length beyond the end of the data");
        const uint64_t length = readUnsigned(p, width);
        p += width;
        return length;
    };
    auto fits = [&](uint64_t count, uint64_t unit) {
        return unit == 0 || count <= (limit - p) / unit;
    };

    switch (high) {
    case 0x0:
        require(low == 0x0 || low == 0x8 || low == 0x9, "unknown object");
        // A boolean has no content bytes, so width carries the low nibble instead, for boolValue()
        // to compare with 9.
        result.type = low == 0x0 ? Type::Null : Type::Bool;
        result.width = uint8_t(low);
        break;
    case 0x1:
        require(low <= 4, "damaged integer");
        result.type = Type::Integer;
        // The nibble is a power of two: 0x12 is a 4-byte integer and 0x14 a 16-byte one.
        result.width = uint8_t(1u << low);
        require(fits(1, result.width), "integer beyond the end of the data");
        break;
    case 0x2:
        require(low == 2 || low == 3, "damaged real");
        result.type = Type::Real;
        result.width = uint8_t(1u << low);
        require(fits(1, result.width), "real beyond the end of the data");
        break;
    case 0x3:
        require(low == 3 && fits(1, 8), "damaged date");
        result.type = Type::Date;
        result.width = 8;
        break;
    case 0x4:
        result.type = Type::Data;
        result.count = lengthField();
        require(fits(result.count, 1), "data beyond the end of the data");
        break;
    case 0x5:
    case 0x6:
        result.type = Type::String;
        // The count is in units of this width: 5 UTF-16 units take 10 bytes.
        result.width = high == 0x5 ? 1 : 2;
        result.count = lengthField();
        require(fits(result.count, result.width), "string beyond the end of the data");
        break;
    case 0x8:
        result.type = Type::Uid;
        result.width = uint8_t(low + 1);
        require(result.width <= 8 && fits(1, result.width), "damaged reference");
        break;
    case 0xa:
        result.type = Type::Array;
        result.count = lengthField();
        require(fits(result.count, _refWidth), "array beyond the end of the data");
        break;
    case 0xd:
        result.type = Type::Dictionary;
        result.count = lengthField();
        require(fits(result.count, 2 * _refWidth), "dictionary beyond the end of the data");
        break;
    default:
        // Accepted without looking past the marker, so an unfamiliar object does no harm until a
        // caller needs its value.
        result.type = Type::Other;
        break;
    }
    result.content = p;
    return result;
}

bool BinaryPlistReader::boolValue(const Object& object) const {
    return object.width == 0x9;
}

// Returns the raw bits, without sign extension: a single byte FF gives 255. Of a 16-byte integer
// the last eight bytes are read, the low half in big-endian order.
uint64_t BinaryPlistReader::integerBits(const Object& object) const {
    if (object.width == 16)
        return readUnsigned(object.content + 8, 8);
    return readUnsigned(object.content, object.width);
}

double BinaryPlistReader::realValue(const Object& object) const {
    const uint64_t bits = readUnsigned(object.content, object.width);
    if (object.width == 4) {
        const uint32_t narrow = uint32_t(bits);
        float value;
        std::memcpy(&value, &narrow, sizeof value);
        return value;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t BinaryPlistReader::uidValue(const Object& object) const {
    return readUnsigned(object.content, object.width);
}

// A view into the archive's bytes, which must outlive it. It suits strings of one-byte characters:
// for UTF-16 ones the count is in units, not bytes.
std::string_view BinaryPlistReader::byteStringView(const Object& object) const {
    return std::string_view(_data.constData() + object.content, size_t(object.count));
}

std::string BinaryPlistReader::stringValue(const Object& object) const {
    const char* begin = _data.constData() + object.content;
    if (object.width == 1)
        return std::string(begin, size_t(object.count));
    std::u16string units(size_t(object.count), u'\0');
    // Units are assembled from big-endian byte pairs whatever the machine's own order: 20 AC
    // becomes U+20AC, which takes three bytes in the UTF-8 result.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t((uint8_t(begin[2 * i]) << 8) | uint8_t(begin[2 * i + 1]));
    return QString::fromUtf16(units.data(), qsizetype(units.size())).toStdString();
}

QByteArray BinaryPlistReader::dataValue(const Object& object) const {
    // Keyed by content position, so that repeated reads of one data object share a single copy of
    // its bytes through Qt's implicit sharing.
    const auto [kept, added] = _dataRead.try_emplace(object.content);
    if (added)
        kept->second = _data.mid(qsizetype(object.content), qsizetype(object.count));
    return kept->second;
}

uint64_t BinaryPlistReader::memberRef(const Object& container, uint64_t i) const {
    require(i < container.count, "member out of range");
    return readUnsigned(container.content + size_t(i) * _refWidth, _refWidth);
}

// Keys come first in a dictionary's content, so key i is simply member i.
uint64_t BinaryPlistReader::keyRef(const Object& dictionary, uint64_t i) const {
    return memberRef(dictionary, i);
}

uint64_t BinaryPlistReader::valueRef(const Object& dictionary, uint64_t i) const {
    require(i < dictionary.count, "member out of range");
    // Values follow the whole run of keys. With 3 entries and 2-byte references, key 1 is at
    // content + 2 and its value at content + (3 + 1) * 2 = content + 8.
    return readUnsigned(dictionary.content + size_t(dictionary.count + i) * _refWidth, _refWidth);
}

} // namespace pf::detail
