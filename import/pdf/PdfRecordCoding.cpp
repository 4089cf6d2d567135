// Operation records to bytes and back: shared tables first, then one state per record.
#include "import/pdf/PdfRecordCoding.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <type_traits>

namespace pw {

namespace {

// Turns graphics-state records into one byte array and back. Writing runs each state through
// writeState, which puts the values that records share into Tables and leaves an index in the
// record; the finished bytes are five tables, a record count, then the records. Reading takes the
// tables first, because the records' indices are checked against them. The write and read
// functions come in pairs that must keep the same fields, order and widths. Measure runs the same
// writing code with a writer that only counts.
constexpr uint32_t NoIndex = 0xFFFFFFFF;
// Six entries of eight bytes each, 48 in all, as ByteWriter::matrix writes them.
constexpr int MatrixBytes = 6 * 8;
// zlib's fastest level: the reply is made once and read once, on the same machine.
constexpr int ImageCompression = 1;

// Ends the reading from any depth at the first malformed value, so the read functions can return
// plain values. checked() and decoded() catch it and give its text as a Failure.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes into a byte array, or, made without one, only counts what it would write.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : _out(&out) {}
    ByteWriter() = default;

    // The argument's type decides the width in the stream and so is part of the format: an int32_t
    // takes 4 bytes, a double 8. The count is raised before the test for an output array, so a
    // counting writer and a writing one reach the same figure.
    template <class T> void value(T number) {
        static_assert(std::is_arithmetic_v<T>);
        _count += sizeof(T);
        if (!_out)
            return;
        char bytes[sizeof(T)];
        // Little-endian whatever the machine's own order, to match ByteReader::value.
        qToLittleEndian(number, bytes);
        _out->append(bytes, sizeof(T));
    }
    void u8(uint8_t number) { value(number); }
    void u32(uint32_t number) { value(number); }
    // A 32-bit length, then the data: an array of 10 bytes takes 14.
    void bytes(const QByteArray& data) {
        u32(static_cast<uint32_t>(data.size()));
        raw(data);
    }
    // Without its length.
    void raw(const QByteArray& data) {
        _count += data.size();
        if (_out)
            _out->append(data);
    }
    int64_t count() const { return _count; }
    void matrix(const pf::AffineTransform& m) {
        for (const double entry : {m.m11, m.m12, m.m21, m.m22, m.tX, m.tY})
            value(entry);
    }

private:
    QByteArray* _out = nullptr;
    int64_t _count = 0;
};

class ByteReader {
public:
    // The reader keeps bare pointers into `in`, so the array must outlive it and stay unchanged
    // meanwhile.
    explicit ByteReader(const QByteArray& in, qsizetype from = 0)
        : _p(in.constData() + from), _end(in.constData() + in.size()) {}

    template <class T> T value() {
        // The check comes before _p moves, so left() cannot fall below zero and wrap to a huge
        // size.
        need(sizeof(T));
        const T number = qFromLittleEndian<T>(_p);
        _p += sizeof(T);
        return number;
    }
    uint8_t u8() { return value<uint8_t>(); }
    uint32_t u32() { return value<uint32_t>(); }
    // A count of items of at least `itemBytes` bytes each, which must fit in what is left.
    uint32_t count(size_t itemBytes) {
        const uint32_t n = u32();
        // Dividing what is left avoids the overflow that n * itemBytes could meet. With 100 bytes
        // left and items of 8, n may be at most 12, which also bounds the memory a caller sets
        // aside for the items.
        if (n > left() / std::max<size_t>(itemBytes, 1))
            throw DecodeError("count beyond the end of the data");
        return n;
    }
    uint32_t index(size_t tableSize) {
        const uint32_t i = u32();
        // A table of size 0 refuses every index, so a record cannot refer to an entry the tables
        // did not bring.
        if (i >= tableSize)
            throw DecodeError("index out of range");
        return i;
    }
    QByteArray bytes() {
        const uint32_t n = count(1);
        // count(1) has made sure that n bytes are left. The array made here is a deep copy and
        // does not depend on the input afterwards.
        QByteArray data(_p, static_cast<qsizetype>(n));
        _p += n;
        return data;
    }
    pf::AffineTransform matrix() {
        need(MatrixBytes);
        double m[6];
        for (double& entry : m)
            entry = value<double>();
        return pf::AffineTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    bool atEnd() const { return _p == _end; }
    // Where the reader is in `in`, the bytes it was made with.
    qsizetype position(const QByteArray& in) const { return _p - in.constData(); }

private:
    size_t left() const { return static_cast<size_t>(_end - _p); }
    void need(size_t n) const {
        if (n > left())
            throw DecodeError("data ends early");
    }

    const char* _p;
    const char* _end;
};

// --- Shared tables. ---

enum class SpaceKind : uint8_t { DeviceGray, DeviceRGB, DeviceCMYK, ICCBased };
// These numbers stand in the stream, and readParameters chooses by them what to read next:
// renumbering them changes the format.
enum class ValueKind : uint8_t { Boolean, Integer, Real, Text };

int usedPoints(pf::PathElementType type) {
    switch (type) {
    case pf::PathElementType::MoveTo:
    case pf::PathElementType::LineTo:
        return 1;
    case pf::PathElementType::CurveTo:
        return 3;
    case pf::PathElementType::ClosePath:
        return 0;
    }
    return 0;
}

void writeString(ByteWriter& out, const QString& text) {
    // The UTF-16 units go out as they lie in memory, and the length before them is in bytes, not
    // units: three units give a length of 6.
    out.bytes(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
}

QString readString(ByteReader& in) {
    const QByteArray units = in.bytes();
    // An odd length would cut the last unit in half: 5 bytes would make a text of two units, and
    // the copy below would run one byte past them.
    if (units.size() % 2 != 0)
        throw DecodeError("odd string length");
    QString text(units.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), units.constData(), static_cast<size_t>(units.size()));
    return text;
}

void writePath(ByteWriter& out, const pf::PlatformPath& path) {
    out.u8(static_cast<uint8_t>(path.windingRule()));
    // The reader loops by this number, so elementCount() has to equal the number of elements
    // written below.
    out.u32(static_cast<uint32_t>(path.elementCount()));
    for (const pf::PathElement& element : path.elements()) {
        out.u8(static_cast<uint8_t>(element.type));
        for (int i = 0; i < usedPoints(element.type); ++i) {
            out.value(element.points[static_cast<size_t>(i)].x);
            out.value(element.points[static_cast<size_t>(i)].y);
        }
    }
}

pf::PlatformPath readPath(ByteReader& in) {
    pf::PlatformPath path;
    const uint8_t rule = in.u8();
    // Tested before the cast, so that only 0 and 1 become a winding rule.
    if (rule > 1)
        throw DecodeError("unknown winding rule");
    path.setWindingRule(static_cast<pf::WindingRule>(rule));
    // The shortest element is a ClosePath, which is its type byte alone, hence 1.
    const uint32_t count = in.count(1);
    for (uint32_t e = 0; e < count; ++e) {
        pf::PathElement element;
        const uint8_t type = in.u8();
        if (type > 3)
            throw DecodeError("unknown path element");
        element.type = static_cast<pf::PathElementType>(type);
        for (int i = 0; i < usedPoints(element.type); ++i) {
            const double x = in.value<double>();
            element.points[static_cast<size_t>(i)] = {x, in.value<double>()};
        }
        // The other elements go on from a current point, so the first one has to be a MoveTo. A
        // path with a count of 0 does not get here and is read as an empty path.
        if (element.type != pf::PathElementType::MoveTo && path.isEmpty())
            throw DecodeError("path without a first move");
        path.appendElement(element);
    }
    return path;
}

// What the records of one reply share, gathered while they are written. Parameter sets are
// found by their bytes, so that the sets a page makes anew at each `gs` go once; the other
// entries by their address: tables that write records let go once written hold the clipping
// paths they index, so that no address is used again by another path; tables that only count
// (a Measure's) hold nothing the records do not.
class Tables {
    // An image as a state holds it: pixels, or deflated as a reply brought them.
    struct ImageEntry {
        // Left empty when `deflated` is set: image() fills one form only.
        pf::Image pixels;
        std::shared_ptr<const pf::DeflatedImage> deflated;
    };

public:
    // The mode governs clipping paths alone; the other four tables store their entries the same
    // way in both modes.
    enum class Holding { Entries, Nothing };
    explicit Tables(Holding holding) : _holding(holding) {}

    uint32_t space(const PdfColorSpace& space) {
        const QByteArray profile = space.iccProfileData();
        // The profile counts by the address of its bytes, not by their content, so equal profiles
        // at two addresses make two entries. The kind is in the key to keep kinds apart even where
        // that address is the same.
        const auto key = std::make_pair(int(space.kind()), profile.constData());
        return indexOf(_spaceIndex, key, _spaces, space);
    }
    uint32_t clip(const std::shared_ptr<const pf::PlatformPath>& path) {
        // The key is the bare address in both modes; held() decides only whether the table shares
        // ownership of the path.
        return indexOf(_clipIndex, path.get(), _clips, held(path));
    }
    uint32_t parameters(const PdfParameterDictionary& dictionary) {
        QByteArray bytes;
        ByteWriter out(bytes);
        writeParameters(out, dictionary);
        // The bytes serve as both key and entry. The dictionary is a map and is walked in key
        // order, so equal sets give equal bytes in whatever order they were filled.
        return indexOf(_parameterIndex, bytes, _parameters, bytes);
    }
    // The state's image, in the form it holds: pixels, or pixels deflated as a reply brought
    // them, which are neither inflated nor deflated again.
    uint32_t image(const KVPDFGraphicState& state) {
        const std::shared_ptr<const pf::DeflatedImage>& deflated = state.deflatedImage();
        const ImageEntry entry{deflated ? pf::Image() : state.image(), deflated};
        const void* key = deflated ? static_cast<const void*>(deflated.get())
                                   : static_cast<const void*>(entry.pixels.constBits());
        // A null address means that the state holds no image data. Nothing is entered then, and
        // the record carries NoIndex, which readState takes as no image.
        if (!key)
            return NoIndex;
        const size_t before = _images.size();
        const uint32_t index = indexOf(_imageIndex, key, _images, entry);
        // indexOf does not say whether it added an entry, so the table's growth shows it. An image
        // used by many records thus adds its pixels once.
        if (_images.size() > before)
            _imagePixels += deflated ? int64_t(deflated->width()) * deflated->height()
                                     : int64_t(entry.pixels.pixelsWide()) * entry.pixels.pixelsHigh();
        return index;
    }
    int64_t imagePixels() const { return _imagePixels; }
    uint32_t string(const QString& text) { return indexOf(_stringIndex, text, _strings, text); }

    // The length of each table, in the order they are written.
    using Sizes = std::array<size_t, 5>;
    // The places in this array are the table numbers writeEntries switches on, and
    // DecodedTables::read takes the tables in the same order. A new table needs its place in all
    // three.
    Sizes sizes() const {
        return {_spaces.size(), _clips.size(), _parameters.size(), _images.size(), _strings.size()};
    }

    void write(ByteWriter& out) const {
        const Sizes all = sizes();
        for (size_t table = 0; table < all.size(); ++table) {
            // Each count stands directly before its own table's entries; the five are not gathered
            // at the front.
            out.u32(static_cast<uint32_t>(all[table]));
            writeEntries(out, table, 0, all[table]);
        }
    }
    // Writes the entries added since the tables had `before` (without the counts).
    void writeEntriesSince(ByteWriter& out, const Sizes& before) const {
        const Sizes now = sizes();
        for (size_t table = 0; table < now.size(); ++table)
            writeEntries(out, table, before[table], now[table]);
    }

private:
    // Writes the entries from `from` up to but not including `to`. Equal bounds write nothing, as
    // for a record that brings nothing new to that table.
    void writeEntries(ByteWriter& out, size_t table, size_t from, size_t to) const {
        for (size_t i = from; i < to; ++i)
            switch (table) {
            case 0:
                // The kind's own number is written, while readSpace reads it as a SpaceKind: the
                // two enumerations have to number their kinds alike.
                out.u8(static_cast<uint8_t>(_spaces[i].kind()));
                if (_spaces[i].kind() == PdfColorSpace::Kind::ICCBased)
                    out.bytes(_spaces[i].iccProfileData());
                break;
            case 1:
                // In a counting table this pointer owns nothing. It can be followed because
                // bytesOf() writes new entries while the state that brought them is still at hand.
                writePath(out, *_clips[i]);
                break;
            case 2:
                // No length is needed: the entry begins with its number of keys, from which
                // readParameters finds its end.
                out.raw(_parameters[i]);
                break;
            case 3:
                writeImage(out, _images[i]);
                break;
            default:
                writeString(out, _strings[i]);
            }
    }

    // The second form is shared_ptr's aliasing constructor with an empty owner. Such a pointer has
    // the address but does not keep the path alive, nor does it turn null when the path goes, so
    // it may be followed only while someone else holds the path.
    template <class T> std::shared_ptr<const T> held(const std::shared_ptr<const T>& entry) const {
        return _holding == Holding::Entries ? entry
                                            : std::shared_ptr<const T>(std::shared_ptr<const T>(),
                                                                       entry.get());
    }

    template <class Key, class T>
    static uint32_t indexOf(std::map<Key, uint32_t>& index, const Key& key, std::vector<T>& table,
                            const T& value) {
        // emplace leaves an existing key alone and returns its entry, so one look-up serves both
        // cases. The index offered is the table's present size, which is the place push_back then
        // gives the value: with 3 entries in the table, a new key gets 3.
        const auto [at, added] = index.emplace(key, static_cast<uint32_t>(table.size()));
        if (added)
            table.push_back(value);
        return at->second;
    }

    static void writeParameters(ByteWriter& out, const PdfParameterDictionary& dictionary) {
        out.u32(static_cast<uint32_t>(dictionary.size()));
        for (const auto& [key, value] : dictionary) {
            writeString(out, key);
            if (const bool* flag = std::get_if<bool>(&value)) {
                out.u8(uint8_t(ValueKind::Boolean));
                out.u8(*flag);
            } else if (const long long* integer = std::get_if<long long>(&value)) {
                out.u8(uint8_t(ValueKind::Integer));
                // The cast fixes the width at the 8 bytes that readParameters takes.
                out.value(int64_t(*integer));
            } else if (const float* real = std::get_if<float>(&value)) {
                out.u8(uint8_t(ValueKind::Real));
                out.value(*real);
            } else {
                out.u8(uint8_t(ValueKind::Text));
                writeString(out, std::get<QString>(value));
            }
        }
    }

    // The pixels go deflated: the images of a page of drawn shapes (gradients, soft edges)
    // are smooth and shrink tens of times, and a page of thousands of them stays within the
    // reply budget.
    static void writeImage(ByteWriter& out, const ImageEntry& image) {
        if (image.deflated) {
            out.value(int32_t(image.deflated->width()));
            out.value(int32_t(image.deflated->height()));
            out.value(image.deflated->resolution());
            out.bytes(image.deflated->deflatedRows());
            return;
        }
        // The same four fields in the same order as in the branch above, since readImage cannot
        // tell which of the two wrote them.
        out.value(int32_t(image.pixels.pixelsWide()));
        out.value(int32_t(image.pixels.pixelsHigh()));
        out.value(image.pixels.resolution());
        out.bytes(pf::DeflatedImage::of(image.pixels, ImageCompression).deflatedRows());
    }

    // The profile is compared as a pointer here; the characters behind it are not read.
    std::map<std::pair<int, const char*>, uint32_t> _spaceIndex;
    std::vector<PdfColorSpace> _spaces;
    std::map<const pf::PlatformPath*, uint32_t> _clipIndex;
    std::vector<std::shared_ptr<const pf::PlatformPath>> _clips;
    std::map<QByteArray, uint32_t> _parameterIndex;
    std::vector<QByteArray> _parameters; // as written
    // A deflated image stays alive through its entry in _images, so its address cannot pass to
    // another one while the tables last.
    std::map<const void*, uint32_t> _imageIndex;
    std::vector<ImageEntry> _images;
    Holding _holding;
    int64_t _imagePixels = 0;
    std::map<QString, uint32_t> _stringIndex;
    std::vector<QString> _strings;
};

// The tables as decoded.
struct DecodedTables {
    std::vector<PdfColorSpace> spaces;
    KVPDFGraphicState::ClippingPaths clips;
    std::vector<PdfParameterDictionary> parameters;
    std::vector<std::shared_ptr<const pf::DeflatedImage>> images;
    std::vector<QString> strings;

    // The number given to count() is the least that one entry can take: 1 for a colour space (its
    // kind), 5 for a path (winding rule and element count), 4 for a parameter set (its number of
    // keys) or a string (its length), and 20 for an image (two sides of 4 bytes, a resolution of 8
    // and a length of 4).
    void read(ByteReader& in) {
        for (uint32_t n = in.count(1); n > 0; --n)
            spaces.push_back(readSpace(in));
        for (uint32_t n = in.count(5); n > 0; --n)
            clips.push_back(std::make_shared<const pf::PlatformPath>(readPath(in)));
        for (uint32_t n = in.count(4); n > 0; --n)
            parameters.push_back(readParameters(in));
        // Runs on over all the images, so that readImage can hold their sum to the limit and not
        // just each one.
        int64_t pixels = 0;
        for (uint32_t n = in.count(20); n > 0; --n)
            images.push_back(readImage(in, pixels));
        for (uint32_t n = in.count(4); n > 0; --n)
            strings.push_back(readString(in));
    }

private:
    static PdfColorSpace readSpace(ByteReader& in) {
        // A byte that names no kind matches no case and reaches the throw after the switch.
        switch (static_cast<SpaceKind>(in.u8())) {
        case SpaceKind::DeviceGray:
            return PdfColorSpace::deviceGray();
        case SpaceKind::DeviceRGB:
            return PdfColorSpace::deviceRGB();
        case SpaceKind::DeviceCMYK:
            return PdfColorSpace::deviceCMYK();
        case SpaceKind::ICCBased:
            // A profile that yields no space ends the reading. Were it skipped, every later space
            // would move down by one place and the records would index the wrong ones.
            if (std::optional<PdfColorSpace> space = PdfColorSpace::iccBased(in.bytes()))
                return *space;
            throw DecodeError("unreadable colour profile");
        }
        throw DecodeError("unknown colour space");
    }

    static PdfParameterDictionary readParameters(ByteReader& in) {
        PdfParameterDictionary dictionary;
        // A key with its value takes at least 6 bytes: 4 for the key's length, 1 for the kind and
        // 1 for a boolean. A key that comes twice keeps the later value.
        for (uint32_t n = in.count(6); n > 0; --n) {
            QString key = readString(in);
            switch (static_cast<ValueKind>(in.u8())) {
            case ValueKind::Boolean:
                dictionary[key] = in.u8() != 0;
                break;
            case ValueKind::Integer:
                dictionary[key] = static_cast<long long>(in.value<int64_t>());
                break;
            case ValueKind::Real:
                dictionary[key] = in.value<float>();
                break;
            case ValueKind::Text:
                dictionary[key] = readString(in);
                break;
            default:
                throw DecodeError("unknown parameter value");
            }
        }
        return dictionary;
    }

    // `pixelsRead`: the pixels of the images read before, which with this one's stay within
    // MaxImagePixels. The pixels stay deflated, as they came, until a picture is made of them;
    // that they inflate to the image's size is checked here.
    static std::shared_ptr<const pf::DeflatedImage> readImage(ByteReader& in,
                                                              int64_t& pixelsRead) {
        const int32_t wide = in.value<int32_t>();
        const int32_t high = in.value<int32_t>();
        const double resolution = in.value<double>();
        // The product is formed in 64 bits, where two positive 32-bit sides cannot overflow:
        // 65,536 by 65,536 makes 4,294,967,296, too much for an int32_t.
        if (wide <= 0 || high <= 0 || int64_t(wide) * high > pf::Image::MaxPixelCount)
            throw DecodeError("image size out of range");
        pixelsRead += int64_t(wide) * high;
        // Tested before the rows are read and inflated, so that images beyond the limit are
        // refused without that work.
        if (pixelsRead > PdfRecordCoding::MaxImagePixels)
            throw DecodeError("images beyond the pixels a reply may carry");
        // A pixel takes 4 bytes once inflated, so the rows of a 10 by 20 image have to give
        // exactly 800 bytes in the check below.
        pf::DeflatedImage image = pf::DeflatedImage::fromDeflated(wide, high, resolution, in.bytes());
        // Rows cut short or damaged are refused now, not when first drawn; what they inflate
        // to is let go at once.
        if (image.isEmpty() ||
            qUncompress(image.deflatedRows()).size() != qsizetype(wide) * high * 4)
            throw DecodeError("image pixels do not match its size");
        return std::make_shared<const pf::DeflatedImage>(std::move(image));
    }
};

// --- One record's state. ---

void writeColor(ByteWriter& out, Tables& tables, const PdfColor& color) {
    // The space goes by index, the numbers in full. readColor takes exactly four components, so
    // four have to be written whatever the space.
    out.u32(tables.space(color.colorSpace()));
    for (const float component : color.components())
        out.value(component);
    out.value(color.alpha());
}

PdfColor readColor(ByteReader& in, const DecodedTables& tables) {
    const PdfColorSpace& space = tables.spaces[in.index(tables.spaces.size())];
    std::array<float, 4> components;
    for (float& component : components)
        component = in.value<float>();
    return PdfColor(space, components, in.value<float>());
}

void writeOptionalMatrix(ByteWriter& out, const std::optional<pf::AffineTransform>& matrix) {
    // One byte tells whether a matrix follows: an absent one costs 1 byte, a present one 49.
    out.u8(matrix.has_value());
    if (matrix)
        out.matrix(*matrix);
}

std::optional<pf::AffineTransform> readOptionalMatrix(ByteReader& in) {
    if (in.u8() == 0)
        return std::nullopt;
    return in.matrix();
}

void writeText(ByteWriter& out, Tables& tables, const std::optional<PdfAttributedString>& text) {
    out.u8(text.has_value());
    if (!text)
        return;
    // The text and the font's name go through the string table, so a text that many records carry
    // is written once.
    out.u32(tables.string(text->string()));
    out.u8(text->font().has_value());
    if (text->font()) {
        out.u32(tables.string(text->font()->fontName()));
        out.value(text->font()->pointSize());
    }
    out.value(text->kerning());
    out.value(text->wordSpacing());
    out.u32(static_cast<uint32_t>(text->pairKerns().size()));
    for (const PdfAttributedString::PairKern& kern : text->pairKerns()) {
        out.u32(static_cast<uint32_t>(kern.index));
        out.value(kern.space);
    }
}

// Each kern follows a unit of the string, after the one before it.
std::vector<PdfAttributedString::PairKern> readPairKerns(ByteReader& in, const QString& string) {
    // A kern takes 8 bytes, 4 for its index and 4 for its space, so the vector cannot be made
    // larger than the data left could fill.
    std::vector<PdfAttributedString::PairKern> kerns(in.count(8));
    // Starts below zero so that the first kern may have index 0.
    int after = -1;
    for (PdfAttributedString::PairKern& kern : kerns) {
        const uint32_t index = in.u32();
        // The indices have to rise strictly: 0, 2, 5 passes, while 2, 2 does not. The test against
        // the string's size comes first and keeps the index within what an int can hold.
        if (index >= static_cast<uint32_t>(string.size()) || int(index) <= after)
            throw DecodeError("pair kern out of order");
        after = int(index);
        kern = {after, in.value<float>()};
    }
    return kerns;
}

std::optional<PdfAttributedString> readText(ByteReader& in, const DecodedTables& tables) {
    if (in.u8() == 0)
        return std::nullopt;
    PdfAttributedString text(tables.strings[in.index(tables.strings.size())]);
    if (in.u8() != 0) {
        const QString& name = tables.strings[in.index(tables.strings.size())];
        const double size = in.value<double>();
        // A font that cannot be had by its name gives way to the system font of the same size, so
        // the record can still be read.
        text.setFont(PdfFont::fontWithName(name, size).value_or(PdfFont::systemFontOfSize(size)));
    }
    text.setKerning(in.value<float>());
    text.setWordSpacing(in.value<float>());
    // The kerns are checked against the string, so `text` has to be made from it before they are
    // read.
    text.setPairKerns(readPairKerns(in, text.string()));
    return text;
}

void writeRGBA(ByteWriter& out, const pf::Color& color) {
    for (const float channel : {color.red, color.green, color.blue, color.alpha})
        out.value(channel);
}

pf::Color readRGBA(ByteReader& in) {
    float channels[4];
    for (float& channel : channels)
        channel = in.value<float>();
    return pf::Color(channels[0], channels[1], channels[2], channels[3]);
}

void writeGradient(ByteWriter& out, const std::optional<PdfGradient>& gradient) {
    // One byte holds both presence and kind: 0 for no gradient, 1 for one that is not radial, 2
    // for a radial one.
    out.u8(gradient ? (gradient->radial ? 2 : 1) : 0);
    if (!gradient)
        return;
    for (const double value : {gradient->start.x, gradient->start.y, gradient->startRadius,
                               gradient->end.x, gradient->end.y, gradient->endRadius})
        out.value(value);
    // Bit 0 is the start and bit 1 the end, so a gradient extended at both gives 3.
    out.u8(uint8_t(gradient->extendStart) | uint8_t(gradient->extendEnd) << 1);
    out.u32(static_cast<uint32_t>(gradient->stops.size()));
    for (const pf::GradientStop& stop : gradient->stops) {
        out.value(stop.location);
        writeRGBA(out, stop.color);
    }
    out.matrix(gradient->matrix);
}

std::optional<PdfGradient> readGradient(ByteReader& in) {
    const uint8_t kind = in.u8();
    if (kind == 0)
        return std::nullopt;
    if (kind > 2)
        throw DecodeError("unknown gradient");
    PdfGradient gradient;
    gradient.radial = kind == 2;
    double values[6];
    for (double& value : values)
        value = in.value<double>();
    gradient.start = {values[0], values[1]};
    gradient.startRadius = values[2];
    gradient.end = {values[3], values[4]};
    gradient.endRadius = values[5];
    const uint8_t extends = in.u8();
    gradient.extendStart = extends & 1u;
    gradient.extendEnd = extends & 2u;
    // A stop takes 8 + 4 * 4 = 24 bytes: its location and four colour channels.
    const uint32_t count = in.count(sizeof(double) + 4 * sizeof(float));
    // writeGradient puts down whatever number of stops it is given, so a gradient needs at least
    // two of them to be read back.
    if (count < 2)
        throw DecodeError("gradient without two stops");
    for (uint32_t i = 0; i < count; ++i) {
        const double location = in.value<double>();
        gradient.stops.push_back({location, readRGBA(in)});
    }
    gradient.matrix = in.matrix();
    return gradient;
}

// The order and widths of the fields here are the record format, and readState has to follow them
// step by step. Shared values go through `tables` and leave a 4-byte index, while the current path
// and the gradient are written in full in each record. The tables gain their entries even when
// `out` only counts, which Measure relies on.
void writeState(ByteWriter& out, Tables& tables, const KVPDFGraphicState& state) {
    out.matrix(state.currentMatrix());
    writeOptionalMatrix(out, state.textMatrix());
    writeOptionalMatrix(out, state.textLineMatrix());
    out.value(state.lineWidth());
    out.value(int32_t(state.lineCap()));
    out.value(int32_t(state.lineJoin()));
    out.value(state.mitterLimit());
    out.u32(static_cast<uint32_t>(state.dashArray().size()));
    for (const float length : state.dashArray())
        out.value(length);
    out.value(state.dashPhase());
    // The state keeps a colour space beside its colour, and the colour carries one of its own.
    // Both are written, so that neither has to be derived from the other.
    out.u32(tables.space(state.colorSpace()));
    writeColor(out, tables, state.color());
    out.u32(tables.space(state.strokeColorSpace()));
    writeColor(out, tables, state.strokeColor());
    writePath(out, state.bp());
    out.u32(tables.parameters(state.extGState()));
    writeText(out, tables, state.attributedString());
    out.u32(tables.string(state.fontName()));
    out.value(state.fontSize());
    out.u32(static_cast<uint32_t>(state.clippingPaths().size()));
    for (const auto& clip : state.clippingPaths())
        out.u32(tables.clip(clip));
    out.value(state.sizeHints().width);
    out.value(state.sizeHints().height);
    out.u32(tables.image(state));
    out.u8(state.imageInterpolates() ? 1 : 0);
    out.value(state.textLeading());
    out.u8(uint8_t(state.textRenderMode()));
    writeGradient(out, state.fillGradient());
}

// Nothing in the stream marks where a field begins, so one field left out or read at another width
// shifts all that follow. The tables have to be decoded in full before the first record is read.
KVPDFGraphicState readState(ByteReader& in, const DecodedTables& tables) {
    KVPDFGraphicState state;
    state.setCurrentMatrix(in.matrix());
    state.setTextMatrix(readOptionalMatrix(in));
    state.setTextLineMatrix(readOptionalMatrix(in));
    state.setLineWidth(in.value<float>());
    state.setLineCap(in.value<int32_t>());
    state.setLineJoin(in.value<int32_t>());
    state.setMitterLimit(in.value<float>());
    std::vector<float> dashes(in.count(4));
    for (float& length : dashes)
        length = in.value<float>();
    state.setDashArray(std::move(dashes));
    state.setDashPhase(in.value<float>());
    state.setColorSpace(tables.spaces[in.index(tables.spaces.size())]);
    state.setColor(readColor(in, tables));
    state.setStrokeColorSpace(tables.spaces[in.index(tables.spaces.size())]);
    state.setStrokeColor(readColor(in, tables));
    state.setBp(readPath(in));
    state.setExtGState(tables.parameters[in.index(tables.parameters.size())]);
    if (std::optional<PdfAttributedString> text = readText(in, tables))
        state.setAttributedString(*text);
    // Only a name asks the platform for its font.
    if (const QString& fontName = tables.strings[in.index(tables.strings.size())];
        !fontName.isEmpty())
        state.setFontName(fontName);
    state.setFontSize(in.value<float>());
    KVPDFGraphicState::ClippingPaths clips(in.count(4));
    // The states that name one index come to share one path object, which lets Tables::clip find
    // it by its address if they are written again.
    for (auto& clip : clips)
        clip = tables.clips[in.index(tables.clips.size())];
    if (!state.setClippingPathArray(std::move(clips)))
        throw DecodeError("too many clipping paths");
    // Read in a statement of its own, so that the width plainly comes before the height, as it was
    // written.
    const float width = in.value<float>();
    state.setSizeHints({width, in.value<float>()});
    const uint32_t image = in.u32();
    // NoIndex is a valid value here and in.index() would refuse it, so the index is read plainly
    // and its range tested afterwards.
    if (image != NoIndex) {
        if (image >= tables.images.size())
            throw DecodeError("index out of range");
        state.setDeflatedImage(tables.images[image]);
    }
    state.setImageInterpolates(in.u8() != 0);
    state.setTextLeading(in.value<float>());
    // The remainder keeps the mode within 0 to 7: a byte of 9 becomes 1 and does not end the
    // reading.
    state.setTextRenderMode(in.u8() % 8);
    state.setFillGradient(readGradient(in));
    return state;
}

// The `count` records that follow the tables, each handed to `visit` as it is read; the bytes
// must end with the last.
void readRecords(ByteReader& in, uint32_t count, const DecodedTables& tables,
                 const PdfRecordCoding::CodedRecords::RecordVisitor& visit) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t operation = in.u8();
        // A kind numbered above restoreGraphicState is refused, so one added after it needs this
        // bound moved.
        if (operation > uint8_t(PdfOperationKind::restoreGraphicState))
            throw DecodeError("unknown operation");
        // The record is a temporary: `visit` may move from it, but must not keep a reference to
        // it.
        visit({static_cast<PdfOperationKind>(operation), readState(in, tables)});
    }
    if (!in.atEnd())
        throw DecodeError("bytes after the last record");
}

// A record takes far more than 64 bytes: the count cannot run past the data.
uint32_t recordCount(ByteReader& in) {
    return in.count(64);
}

} // namespace

QByteArray PdfRecordCoding::encoded(const std::vector<PdfOperationRecord>& records) {
    Encoder encoder;
    for (const PdfOperationRecord& record : records)
        encoder.append(record);
    // finished() empties the encoder and so can be called only on one that is given up, hence the
    // move.
    return std::move(encoder).finished();
}

// Gives the encoder's pointer a named type, since Tables itself sits in the unnamed namespace, and
// settles the mode that keeps the clipping paths alive.
struct PdfRecordCoding::Encoder::HeldTables : Tables {
    HeldTables() : Tables(Holding::Entries) {}
};

PdfRecordCoding::Encoder::Encoder() : _tables(std::make_unique<HeldTables>()) {}

// The copy shares the records' bytes.
PdfRecordCoding::Encoder::Encoder(const Encoder& other)
    : _tables(std::make_unique<HeldTables>(*other._tables)), _chunks(other._chunks),
      _count(other._count) {}

// The copy is made in full before it is moved in, so an exception while copying leaves this
// encoder as it was, and assigning an encoder to itself works.
PdfRecordCoding::Encoder& PdfRecordCoding::Encoder::operator=(const Encoder& other) {
    return *this = Encoder(other);
}

// The encoder moved from is left without tables: it may be destroyed or assigned to, but must not
// be appended to before that.
PdfRecordCoding::Encoder::Encoder(Encoder&&) noexcept = default;

PdfRecordCoding::Encoder& PdfRecordCoding::Encoder::operator=(Encoder&&) noexcept = default;

// Defaulted here, where HeldTables is complete, as the unique_ptr needs in order to delete it.
PdfRecordCoding::Encoder::~Encoder() = default;

void PdfRecordCoding::Encoder::append(const PdfOperationRecord& record) {
    // A chunk is closed only between records, so no record is split over two chunks, and a chunk
    // may pass ChunkBytes by part of its last record.
    if (_chunks.empty() || _chunks.back().size() >= ChunkBytes) {
        _chunks.emplace_back();
        // The slack leaves room for the record that crosses ChunkBytes, so the chunk is not moved
        // in memory unless that record is longer than the slack.
        _chunks.back().reserve(ChunkBytes + ChunkSlack);
    }
    ByteWriter writer(_chunks.back());
    writer.u8(static_cast<uint8_t>(record.operation));
    // The indices written here are final: the tables only grow at their ends, so later records
    // leave the earlier chunks as they are.
    writeState(writer, *_tables, record.graphicState);
    ++_count;
}

// The chunks are shared, not copied.
QByteArray PdfRecordCoding::Encoder::bytes() const {
    // The encoder can go on appending afterwards, because joined() empties only its own copy of
    // the list.
    return joined(_chunks);
}

QByteArray PdfRecordCoding::Encoder::finished() && {
    // Moving the list leaves joined() as its holder, so a chunk's memory can go as soon as it is
    // copied. joined() still reads _tables and _count, so the encoder is reset only after it.
    QByteArray bytes = joined(std::move(_chunks));
    *this = Encoder();
    return bytes;
}

// Put end to end, the pieces are the bytes finished() would give, but no single block of that size
// is made: the tables and the record count form the first piece, and each chunk is another.
QByteArrayList PdfRecordCoding::Encoder::finishedPieces() && {
    QByteArray head;
    ByteWriter writer(head);
    _tables->write(writer);
    writer.u32(_count);
    QByteArrayList pieces{std::move(head)};
    for (QByteArray& chunk : _chunks)
        pieces.append(std::move(chunk));
    *this = Encoder();
    return pieces;
}

// The bytes are copied once into a buffer of their final size, each chunk let go once copied:
// the reply of a large page is the largest block the import program holds.
QByteArray PdfRecordCoding::Encoder::joined(std::vector<QByteArray> chunks) const {
    // This first pass only counts, so that the buffer can be reserved at its full size: the
    // tables, 4 bytes of record count and the records.
    ByteWriter tableCounter;
    _tables->write(tableCounter);
    int64_t recordBytes = 0;
    for (const QByteArray& chunk : chunks)
        recordBytes += chunk.size();
    QByteArray bytes;
    bytes.reserve(qsizetype(tableCounter.count() + 4 + recordBytes));
    ByteWriter writer(bytes);
    _tables->write(writer);
    writer.u32(_count);
    // The exchange leaves an empty array in the list and hands the chunk over as a temporary that
    // ends with the statement.
    for (QByteArray& chunk : chunks)
        bytes.append(std::exchange(chunk, QByteArray()));
    return bytes;
}

// Keeps no clipping path alive, so whoever measures has to hold the paths for as long as the
// Measure is used. A new path at a freed address would be taken for the old one and counted as a
// bare index.
struct PdfRecordCoding::Measure::SharedTables : Tables {
    SharedTables() : Tables(Holding::Nothing) {}
};

PdfRecordCoding::Measure::Measure() : _tables(std::make_unique<SharedTables>()) {}

PdfRecordCoding::Measure::~Measure() = default;

// What one more record adds to the reply: its own bytes and the table entries it is the first to
// use. A clipping path of one move and one line adds 5 + 17 + 17 = 39 bytes the first time, and in
// each record that names it a 4-byte index. The order of the calls therefore decides which record
// bears the cost.
int64_t PdfRecordCoding::Measure::bytesOf(const KVPDFGraphicState& state) {
    const Tables::Sizes before = _tables->sizes();
    ByteWriter counter;
    counter.u8(0); // the operation
    writeState(counter, *_tables, state);
    // The five table counts and the record count, 24 bytes in all, belong to no single record and
    // are left out.
    _tables->writeEntriesSince(counter, before);
    return counter.count();
}

int64_t PdfRecordCoding::Measure::imagePixels() const {
    return _tables->imagePixels();
}

// Inside CodedRecords this name hides the writing side's Tables; it holds the decoded ones.
struct PdfRecordCoding::CodedRecords::Tables {
    DecodedTables decoded;
};

// Without _tables, which forEach takes to mean that there are no records.
PdfRecordCoding::CodedRecords::CodedRecords() = default;

// Reads everything through once with a visitor that drops each record, so that malformed bytes are
// found before a record is handed out. Kept are the bytes as they came, the decoded tables and the
// place where the records begin.
pf::Result<PdfRecordCoding::CodedRecords> PdfRecordCoding::CodedRecords::checked(QByteArray bytes) {
    try {
        CodedRecords records;
        auto tables = std::make_shared<Tables>();
        ByteReader in(bytes);
        tables->decoded.read(in);
        records._count = recordCount(in);
        // Kept as an offset, not a pointer, because `bytes` is moved into the result below.
        records._start = in.position(bytes);
        readRecords(in, records._count, tables->decoded, [](PdfOperationRecord&&) {});
        records._tables = std::move(tables);
        // Moved only now, since `in` has been reading from `bytes` until here.
        records._bytes = std::move(bytes);
        return records;
    } catch (const DecodeError& problem) {
        return pf::Failure{QString::fromUtf8(problem.what())};
    }
}

// checked() read the same bytes through: nothing here throws.
void PdfRecordCoding::CodedRecords::forEach(const RecordVisitor& visit) const {
    if (!_tables)
        return;
    // Starts past the tables and the count. The records are decoded anew at each call, while the
    // tables are used again.
    ByteReader in(_bytes, _start);
    readRecords(in, _count, _tables->decoded, visit);
}

std::vector<PdfOperationRecord> PdfRecordCoding::CodedRecords::decodedAll() const {
    std::vector<PdfOperationRecord> records;
    records.reserve(_count);
    forEach([&records](PdfOperationRecord&& record) { records.push_back(std::move(record)); });
    return records;
}

// Reads the records in one pass, where checked() followed by decodedAll() would take two. A
// failure midway drops the records read before it.
pf::Result<std::vector<PdfOperationRecord>> PdfRecordCoding::decoded(const QByteArray& bytes) {
    try {
        ByteReader in(bytes);
        DecodedTables tables;
        tables.read(in);
        const uint32_t count = recordCount(in);
        std::vector<PdfOperationRecord> records;
        // recordCount() has held the count to the bytes left, so a false count in a short input is
        // refused before memory is set aside for it.
        records.reserve(count);
        readRecords(in, count, tables,
                    [&records](PdfOperationRecord&& record) { records.push_back(std::move(record)); });
        return records;
    } catch (const DecodeError& problem) {
        return pf::Failure{QString::fromUtf8(problem.what())};
    }
}

} // namespace pw
