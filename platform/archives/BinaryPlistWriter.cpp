// Builds a binary property list object by object and writes it in one pass.
#include "platform/archives/BinaryPlistWriter.h"


#include <QString>

#include <cstring>

namespace pf::detail {

namespace {

// Bytes needed for an unsigned value: 1, 2, 4 or 8.
unsigned widthFor(uint64_t value) {
    // The narrowest width that holds the value: 255 takes 1 byte, 256 takes 2, 65536 takes 4. Zero
    // still takes 1, so nothing is ever written with no bytes.
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffffu)
        return 4;
    return 8;
}

// Markers store a length field's width as a power of two, so widths 1, 2, 4 and 8 become 0, 1, 2
// and 3. Expects a result of widthFor().
unsigned log2Width(unsigned width) {
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

} // namespace

// Writes into a buffer sized beforehand for everything it receives.
class BinaryPlistWriter::Output {
public:
    explicit Output(char* start) : _start(start), _p(start) {}

    // Bytes written so far, which write() uses as the offset of the object about to be written.
    size_t size() const { return size_t(_p - _start); }
    void byte(unsigned value) { *_p++ = char(value); }
    void bytes(const char* data, size_t count) {
        // An empty string added before any bytes has no storage to copy from.
        if (count == 0)
            return;
        std::memcpy(_p, data, count);
        _p += count;
    }
    // Highest byte first, keeping only the low `width` bytes: 300 in two bytes is 0x01 0x2c.
    void bigEndian(uint64_t value, unsigned width) {
        for (unsigned i = width; i-- > 0;)
            *_p++ = char(value >> (8 * i));
    }
    // A count below 15 fits in the marker's low half. Otherwise that half is 0xf and the count
    // follows as an integer object: an array of 300 gives 0xaf 0x11 0x01 0x2c. objectSize() must
    // count the same bytes.
    void marker(unsigned high, uint64_t count) {
        if (count < 15) {
            byte((high << 4) | unsigned(count));
            return;
        }
        byte((high << 4) | 0x0f);
        const unsigned width = widthFor(count);
        byte(0x10 | log2Width(width));
        bigEndian(count, width);
    }

private:
    char* _start;
    char* _p;
};

namespace {

bool isAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative and pass
    // for ASCII.
    for (const char c : text)
        if (uint8_t(c) >= 0x80)
            return false;
    return true;
}

uint64_t textHash(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::add(Object object) {
    // A Ref is the object's index. Objects are never removed or reordered, so it stays valid, and
    // write() emits them in this order.
    _objects.push_back(object);
    return Ref(_objects.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::unique(Kind kind, uint64_t bits) {
    // Each kind has its own table, so a real and an integer with equal bits stay two objects.
    HashIndex& table = _scalars[size_t(kind)];
    const Ref found = table.find(bits);
    if (found != HashIndex::Empty)
        return found;
    const Ref ref = add(Object{kind, 0, bits});
    table.insert(bits, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addBool(bool value) {
    return unique(Kind::Bool, value);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addSigned(int64_t value) {
    // Non-negative values join the unsigned ones, so 5 added through addSigned() and through
    // addUnsigned() is one object.
    if (value >= 0)
        return unique(Kind::Unsigned, uint64_t(value));
    return unique(Kind::Signed, uint64_t(value));
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUnsigned(uint64_t value) {
    return unique(Kind::Unsigned, value);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addReal(double value) {
    uint64_t bits;
    // Compared by bit pattern, not by value: 0.0 and -0.0 are two objects and each keeps its sign.
    std::memcpy(&bits, &value, sizeof bits);
    return unique(Kind::Real, bits);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUid(uint64_t value) {
    // Large UIDs go through the hash table, because the direct table grows to the highest value it
    // holds and a single huge UID would make it enormous.
    if (value >= kDirectUids)
        return unique(Kind::Uid, value);
    if (value >= _uids.size())
        _uids.resize(size_t(value) + 1, None);
    Ref& ref = _uids[size_t(value)];
    // add() grows _objects, not _uids, so the reference into _uids is still good when it is
    // assigned.
    if (ref == None)
        ref = add(Object{Kind::Uid, 0, value});
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addString(std::string_view utf8) {
    if (!isAscii(utf8)) {
        const auto found = _otherStrings.find(std::string(utf8));
        if (found != _otherStrings.end())
            return found->second;
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // The size is in bytes, two per UTF-16 unit; the marker later gets half of it. A character
        // beyond the basic plane is two units, so it takes four bytes and counts as two.
        const Ref ref = add(Object{Kind::Utf16, uint32_t(text.size() * 2), _bytes.size()});
        for (const QChar c : text) {
            _bytes.push_back(char(c.unicode() >> 8));
            _bytes.push_back(char(c.unicode() & 0xff));
        }
        _otherStrings.emplace(std::string(utf8), ref);
        return ref;
    }
    const uint64_t hash = textHash(utf8);
    // Different texts can share a hash, so each candidate's stored bytes are compared as well.
    // They are reached by offset, since _bytes may move as it grows.
    const Ref found = _asciiStrings.find(hash, [&](Ref ref) {
        const Object& object = _objects[ref];
        return std::string_view(_bytes.data() + object.bits, object.size) == utf8;
    });
    if (found != HashIndex::Empty)
        return found;
    const Ref ref = add(Object{Kind::Ascii, uint32_t(utf8.size()), _bytes.size()});
    _bytes.insert(_bytes.end(), utf8.begin(), utf8.end());
    _asciiStrings.insert(hash, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addData(const QByteArray& value) {
    const std::pair<const char*, qsizetype> buffer(value.constData(), value.size());
    // Empty values skip the lookup and each becomes an object of its own; a buffer's address says
    // nothing about sharing when there are no bytes in it.
    if (!value.isEmpty()) {
        const auto found = _dataByBuffer.find(buffer);
        if (found != _dataByBuffer.end())
            return found->second;
    }
    const Ref ref = add(Object{Kind::Data, uint32_t(value.size()), _data.size()});
    _data.push_back(value);
    if (!value.isEmpty())
        _dataByBuffer.emplace(buffer, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addArray() {
    return add(Object{Kind::Array, 0, 0});
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary() {
    return add(Object{Kind::Dict, 0, 0});
}

void BinaryPlistWriter::open(Ref container) {
    // Members from here to the end of _pending belong to this container. Until it is closed the
    // one around it gains none, so each container's members stay contiguous.
    _open.push_back(OpenContainer{container, _pending.size(), 0, nullptr});
}

void BinaryPlistWriter::append(Ref member) {
    // The key is a placeholder: store() copies keys for dictionaries only.
    _pending.push_back(Member{0, member});
}

// The position in _pending of the member of `open` holding `key`, or None when the key is new
// (the member that will hold it is then the next one appended).
uint32_t BinaryPlistWriter::memberWithKey(OpenContainer& open, Ref key) {
    // Small dictionaries are searched in place; large ones keep an index.
    constexpr size_t kIndexed = 64;
    const size_t count = _pending.size() - open.start;
    const uint64_t bit = uint64_t(1) << (key & 63);
    // Refs 3 and 67 share bit 3, so a set bit only means the key may be there and the search
    // decides. The bit is read before it is set below, or every key would look present.
    const bool maybeThere = open.keyBits & bit;
    open.keyBits |= bit;
    if (count < kIndexed) {
        if (maybeThere)
            for (size_t i = open.start; i < _pending.size(); ++i)
                if (_pending[i].key == key)
                    return uint32_t(i);
        return None;
    }
    // Built once, when a key arrives and 64 members are already there. Positions count from the
    // container's start, and later keys are added one by one.
    if (!open.keyPositions) {
        open.keyPositions = std::make_unique<HashIndex>();
        for (size_t i = open.start; i < _pending.size(); ++i)
            open.keyPositions->insert(_pending[i].key, uint32_t(i - open.start));
    }
    const uint32_t found = open.keyPositions->find(key);
    if (found != HashIndex::Empty)
        return uint32_t(open.start + found);
    // Records the position before the member exists, which holds because set() appends it as soon
    // as None is returned.
    open.keyPositions->insert(key, uint32_t(count));
    return None;
}

void BinaryPlistWriter::set(std::string_view key, Ref value) {
    const Ref keyRef = addString(key);
    const uint32_t existing = memberWithKey(_open.back(), keyRef);
    if (existing != None)
        _pending[existing].value = value;
    else
        _pending.push_back(Member{keyRef, value});
}

void BinaryPlistWriter::store(const OpenContainer& open, size_t end) {
    Object& object = _objects[open.container];
    // The members go to the end of _refs. If the container was filled before, its old range stays
    // there but no object points to it, so it is not written.
    object.bits = _refs.size();
    object.size = uint32_t(end - open.start);
    if (object.kind == Kind::Dict)
        for (size_t i = open.start; i < end; ++i)
            _refs.push_back(_pending[i].key);
    for (size_t i = open.start; i < end; ++i)
        _refs.push_back(_pending[i].value);
}

void BinaryPlistWriter::close() {
    // Stored before the resize drops the members from _pending. Needs an open container, and
    // leaves the one around it innermost again.
    store(_open.back(), _pending.size());
    _pending.resize(_open.back().start);
    _open.pop_back();
}

void BinaryPlistWriter::fill(Ref array, std::span<const Ref> members) {
    Object& object = _objects[array];
    object.bits = _refs.size();
    object.size = uint32_t(members.size());
    _refs.insert(_refs.end(), members.begin(), members.end());
}

// Must agree with writeObject() byte for byte: the buffer's size and the offset table's place are
// both computed from these sums before anything is written.
size_t BinaryPlistWriter::objectSize(const Object& object, unsigned refWidth) const {
    const auto markerSize = [](uint64_t count) -> size_t {
        return count < 15 ? 1 : 2 + widthFor(count);
    };
    switch (object.kind) {
    case Kind::Bool:
        return 1;
    case Kind::Signed:
    case Kind::Real:
        return 9;
    case Kind::Unsigned:
        return object.bits > uint64_t(INT64_MAX) ? 17 : 1 + widthFor(object.bits);
    case Kind::Uid:
        return 1 + widthFor(object.bits);
    case Kind::Ascii:
    case Kind::Data:
        return markerSize(object.size) + object.size;
    case Kind::Utf16:
        return markerSize(object.size / 2) + object.size;
    case Kind::Array:
        return markerSize(object.size) + size_t(object.size) * refWidth;
    case Kind::Dict:
        return markerSize(object.size) + size_t(object.size) * 2 * refWidth;
    }
    return 0;
}

void BinaryPlistWriter::writeObject(Output& out, const Object& object, unsigned refWidth) const {
    switch (object.kind) {
    case Kind::Bool:
        out.byte(object.bits ? 0x09 : 0x08);
        break;
    case Kind::Signed:
        out.byte(0x13);
        out.bigEndian(object.bits, 8);
        break;
    case Kind::Unsigned:
        if (object.bits > uint64_t(INT64_MAX)) {
            // Eight-byte integers are signed in this format; larger unsigned values take 16.
            out.byte(0x14);
            // The upper eight bytes are zero, so the number reads as positive; with the marker
            // this makes the 17 bytes objectSize() counts.
            out.bigEndian(0, 8);
            out.bigEndian(object.bits, 8);
        } else {
            // One, two and four-byte integers are unsigned; eight-byte ones signed.
            const unsigned width = widthFor(object.bits);
            out.byte(0x10 | log2Width(width));
            out.bigEndian(object.bits, width);
        }
        break;
    case Kind::Real:
        out.byte(0x23);
        out.bigEndian(object.bits, 8);
        break;
    case Kind::Ascii:
    case Kind::Data:
    case Kind::Utf16: {
        const unsigned high = object.kind == Kind::Ascii ? 0x5 : object.kind == Kind::Data ? 0x4 : 0x6;
        out.marker(high, object.kind == Kind::Utf16 ? object.size / 2 : object.size);
        out.bytes(object.kind == Kind::Data ? _data[object.bits].constData()
                                            : _bytes.data() + object.bits,
                  object.size);
        break;
    }
    case Kind::Uid: {
        const unsigned width = widthFor(object.bits);
        // Unlike integers, a UID's marker holds its width less one, not a power of two: UID 300 is
        // 0x81 0x01 0x2c.
        out.byte(0x80 | (width - 1));
        out.bigEndian(object.bits, width);
        break;
    }
    case Kind::Array:
    case Kind::Dict: {
        const bool dictionary = object.kind == Kind::Dict;
        out.marker(dictionary ? 0xd : 0xa, object.size);
        const Ref* refs = _refs.data() + object.bits;
        // For a dictionary, size counts entries while _refs holds a key and a value for each, all
        // keys first, which is also the order written.
        const size_t count = size_t(object.size) * (dictionary ? 2 : 1);
        for (size_t i = 0; i < count; ++i)
            out.bigEndian(refs[i], refWidth);
        break;
    }
    }
}

QByteArray BinaryPlistWriter::serialize(Ref top) {
    storeOpenContainers();
    return write(top);
}

void BinaryPlistWriter::storeOpenContainers() {
    // An outer container's members end where the next one's begin, and the innermost's at the end
    // of _pending. With starts 0 and 3 and five pending members, the outer gets 0 to 2 and the
    // inner 3 and 4.
    for (size_t i = 0; i < _open.size(); ++i)
        store(_open[i], i + 1 < _open.size() ? _open[i + 1].start : _pending.size());
}

// The objects are measured first, so that the data is allocated at its exact size and each
// object's offset goes straight into the table behind them as the object is written.
QByteArray BinaryPlistWriter::write(Ref top) const {
    // Sized for the highest Ref, not the count: 256 objects still need only one byte, 257 need
    // two.
    const unsigned refWidth = widthFor(_objects.empty() ? 0 : _objects.size() - 1);
    size_t tableOffset = 8;
    for (const Object& object : _objects)
        tableOffset += objectSize(object, refWidth);
    // Every object starts before the table, so a width that holds the table's own offset holds all
    // of theirs.
    const unsigned offsetWidth = widthFor(tableOffset);
    // The last 32 bytes are the trailer: six zero bytes, two widths and three eight-byte numbers.
    // One boolean gives 8 + 1 + 1 + 32 = 42 bytes. The buffer starts uninitialized, so all of it
    // must be written below.
    QByteArray data(qsizetype(tableOffset + _objects.size() * offsetWidth + 32), Qt::Uninitialized);
    Output out(data.data());
    Output table(data.data() + tableOffset);
    out.bytes("bplist00", 8);
    for (const Object& object : _objects) {
        // Taken before the object is written, so it is the offset of its marker; the first is 8,
        // just past the header.
        table.bigEndian(out.size(), offsetWidth);
        writeObject(out, object, refWidth);
    }
    table.bigEndian(0, 6);
    table.byte(offsetWidth);
    table.byte(refWidth);
    table.bigEndian(_objects.size(), 8);
    table.bigEndian(top, 8);
    table.bigEndian(tableOffset, 8);
    return data;
}

} // namespace pf::detail
