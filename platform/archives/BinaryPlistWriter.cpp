// Builds a binary property list object by object and writes it in one pass.
#include "platform/archives/BinaryPlistWriter.h"

#include <QString>

#include <cstring>

namespace pf::detail {

namespace {

// Bytes needed for an unsigned value: 1, 2, 4 or 8.
unsigned widthFor(uint64_t value) {
    if (value <= 0xff)
        return 1;
    if (value <= 0xffff)
        return 2;
    if (value <= 0xffffffffu)
        return 4;
    return 8;
}

unsigned log2Width(unsigned width) {
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

void putBigEndian(std::string& out, uint64_t value, unsigned width) {
    char bytes[8];
    for (unsigned i = 0; i < width; ++i)
        bytes[i] = char((value >> (8 * (width - 1 - i))) & 0xff);
    out.append(bytes, width);
}

void putMarker(std::string& out, unsigned high, uint64_t count) {
    if (count < 15) {
        out.push_back(char((high << 4) | unsigned(count)));
        return;
    }
    out.push_back(char((high << 4) | 0x0f));
    const unsigned width = widthFor(count);
    out.push_back(char(0x10 | log2Width(width)));
    putBigEndian(out, count, width);
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (uint8_t(c) >= 0x80)
            return false;
    return true;
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::add(Object object) {
    _objects.push_back(std::move(object));
    return Ref(_objects.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::unique(Kind kind, uint64_t bits) {
    std::unordered_map<uint64_t, Ref>& table = kind == Kind::Real
                                                   ? _reals
                                                   : _scalars[kind == Kind::Bool       ? 0
                                                              : kind == Kind::Signed   ? 1
                                                              : kind == Kind::Unsigned ? 2
                                                                                       : 3];
    const auto found = table.find(bits);
    if (found != table.end())
        return found->second;
    const Ref ref = add(Object{kind, bits});
    table.emplace(bits, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addBool(bool value) {
    return unique(Kind::Bool, value);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addSigned(int64_t value) {
    if (value >= 0)
        return unique(Kind::Unsigned, uint64_t(value));
    return unique(Kind::Signed, uint64_t(value));
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUnsigned(uint64_t value) {
    return unique(Kind::Unsigned, value);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addReal(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return unique(Kind::Real, bits);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUid(uint64_t value) {
    return unique(Kind::Uid, value);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addString(std::string_view utf8) {
    const auto found = _strings.find(utf8);
    if (found != _strings.end())
        return found->second;
    Kind kind = Kind::Ascii;
    if (isAscii(utf8)) {
        _blobs.emplace_back(utf8);
    } else {
        kind = Kind::Utf16;
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        std::string units;
        units.reserve(size_t(text.size()) * 2);
        for (const QChar c : text)
            putBigEndian(units, c.unicode(), 2);
        _blobs.push_back(std::move(units));
    }
    const Ref ref = add(Object{kind, _blobs.size() - 1});
    _strings.emplace(std::string(utf8), ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addData(const QByteArray& value) {
    _blobs.emplace_back(value.constData(), size_t(value.size()));
    return add(Object{Kind::Data, _blobs.size() - 1});
}

BinaryPlistWriter::Ref BinaryPlistWriter::addArray() {
    _containers.emplace_back();
    return add(Object{Kind::Array, _containers.size() - 1});
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary() {
    _containers.emplace_back();
    return add(Object{Kind::Dict, _containers.size() - 1});
}

void BinaryPlistWriter::append(Ref array, Ref member) {
    _containers[_objects[array].bits].first.push_back(member);
}

void BinaryPlistWriter::set(Ref dictionary, std::string_view key, Ref value) {
    // Small objects are searched in place; large ones (a database's element keys) keep an index.
    constexpr size_t kIndexed = 32;
    const Ref keyRef = addString(key);
    Container& object = _containers[_objects[dictionary].bits];
    if (object.first.size() < kIndexed) {
        for (size_t i = 0; i < object.first.size(); ++i) {
            if (object.first[i] == keyRef) {
                object.second[i] = value;
                return;
            }
        }
    } else {
        auto& positions = _keyPositions[dictionary];
        if (positions.empty())
            for (size_t i = 0; i < object.first.size(); ++i)
                positions.emplace(object.first[i], i);
        const auto [found, inserted] = positions.emplace(keyRef, object.first.size());
        if (!inserted) {
            object.second[found->second] = value;
            return;
        }
    }
    object.first.push_back(keyRef);
    object.second.push_back(value);
}

QByteArray BinaryPlistWriter::serialize(Ref top) const {
    const unsigned refWidth = widthFor(_objects.empty() ? 0 : _objects.size() - 1);
    std::string out = "bplist00";
    size_t estimate = _objects.size() * (10 + 2 * refWidth);
    for (const std::string& blob : _blobs)
        estimate += blob.size();
    out.reserve(estimate);
    std::vector<uint64_t> offsets;
    offsets.reserve(_objects.size());
    for (const Object& object : _objects) {
        offsets.push_back(out.size());
        switch (object.kind) {
        case Kind::Bool:
            out.push_back(object.bits ? char(0x09) : char(0x08));
            break;
        case Kind::Signed:
            out.push_back(char(0x13));
            putBigEndian(out, object.bits, 8);
            break;
        case Kind::Unsigned:
            if (object.bits > uint64_t(INT64_MAX)) {
                // Eight-byte integers are signed in this format; larger unsigned values take 16.
                out.push_back(char(0x14));
                putBigEndian(out, 0, 8);
                putBigEndian(out, object.bits, 8);
            } else {
                // One, two and four-byte integers are unsigned; eight-byte ones signed.
                const unsigned width = widthFor(object.bits);
                out.push_back(char(0x10 | log2Width(width)));
                putBigEndian(out, object.bits, width);
            }
            break;
        case Kind::Real:
            out.push_back(char(0x23));
            putBigEndian(out, object.bits, 8);
            break;
        case Kind::Ascii:
        case Kind::Data: {
            const std::string& blob = _blobs[object.bits];
            putMarker(out, object.kind == Kind::Ascii ? 0x5 : 0x4, blob.size());
            out += blob;
            break;
        }
        case Kind::Utf16: {
            const std::string& blob = _blobs[object.bits];
            putMarker(out, 0x6, blob.size() / 2);
            out += blob;
            break;
        }
        case Kind::Uid: {
            const unsigned width = widthFor(object.bits);
            out.push_back(char(0x80 | (width - 1)));
            putBigEndian(out, object.bits, width);
            break;
        }
        case Kind::Array: {
            const Container& array = _containers[object.bits];
            putMarker(out, 0xa, array.first.size());
            for (const Ref member : array.first)
                putBigEndian(out, member, refWidth);
            break;
        }
        case Kind::Dict: {
            const Container& dictionary = _containers[object.bits];
            putMarker(out, 0xd, dictionary.first.size());
            for (const Ref key : dictionary.first)
                putBigEndian(out, key, refWidth);
            for (const Ref value : dictionary.second)
                putBigEndian(out, value, refWidth);
            break;
        }
        }
    }
    const uint64_t tableOffset = out.size();
    const unsigned offsetWidth = widthFor(tableOffset);
    for (const uint64_t offset : offsets)
        putBigEndian(out, offset, offsetWidth);
    out.append(6, '\0');
    out.push_back(char(offsetWidth));
    out.push_back(char(refWidth));
    putBigEndian(out, _objects.size(), 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, tableOffset, 8);
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace pf::detail
