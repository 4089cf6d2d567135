// KVBezierPath: the keyed archive form and the form without keys.
#include "geometry/KVBezierPath.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"

#include <string>

namespace {

// Stores a path and rebuilds it in two forms: one puts each value under a string key, the other
// writes a bare run of values whose order is the only structure. Both write the element count, the
// winding rule, then each element's type and three points. The decoding constructors start from
// the default constructor, check each type code with checkedType and add elements through
// appendElement. A change to what an encoder writes needs the same change in its reader.
std::string typeKey(int index) {
    return "type." + std::to_string(index);
}

// Extends the type key, so the second point of element 2 is stored under "type.2.1".
std::string pointKey(int index, int point) {
    return typeKey(index) + "." + std::to_string(point);
}

// Throws before the cast, so an unknown code never becomes an element; the index serves only the
// message.
KVPathElementType checkedType(int32_t type, int index) {
    const std::optional<pf::PathElementType> known = pf::pathElementTypeFromCode(type);
    if (!known)
        throw pf::ArchiveError("KVBezierPath: element " + std::to_string(index) + " has type " +
                               std::to_string(type) + ", not 0 to 3");
    return static_cast<KVPathElementType>(*known);
}

} // namespace

void KVBezierPath::registerArchiveClass() {
    pf::CodingRegistry::registerClass<KVBezierPath>("KVBezierPath");
}

void KVBezierPath::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeInt32(elementCount(), "count");
    coder.encodeInt32(static_cast<int32_t>(_windingRule), "windingRule");
    for (int i = 0; i < elementCount(); ++i) {
        const KVPathElement& element = _pathElements[static_cast<size_t>(i)];
        coder.encodeInt32(static_cast<int32_t>(element.type), typeKey(i));
        // All three points are written whatever the type, so the reader needs no case per type.
        for (int p = 0; p < 3; ++p)
            coder.encodePoint(element.points[static_cast<size_t>(p)], pointKey(i, p));
    }
}

KVBezierPath::KVBezierPath(pf::KeyedUnarchiver& coder) : KVBezierPath() {
    const int32_t count = coder.decodeInt32ForKey("count");
    _windingRule = static_cast<KVWindingRule>(coder.decodeInt32ForKey("windingRule"));
    for (int i = 0; i < count; ++i) {
        const std::string key = typeKey(i);
        // A missing type key ends the loop and keeps what was read: a count of 5 with only type.0
        // to type.2 present gives three elements.
        if (!coder.containsValueForKey(key))
            break;
        KVPathElement element{checkedType(coder.decodeInt32ForKey(key), i), {}};
        for (int p = 0; p < 3; ++p)
            element.points[static_cast<size_t>(p)] = coder.decodePointForKey(pointKey(i, p));
        appendElement(element);
    }
}

void KVBezierPath::encodeWithSequentialCoder(pf::SequentialArchiver& coder) const {
    coder.encodeInt32(elementCount());
    coder.encodeInt32(static_cast<int32_t>(_windingRule));
    for (const KVPathElement& element : _pathElements) {
        coder.encodeInt32(static_cast<int32_t>(element.type));
        for (const pf::Point& point : element.points)
            coder.encodePoint(point);
    }
}

KVBezierPath::KVBezierPath(pf::SequentialUnarchiver& coder) : KVBezierPath() {
    // Each element is four values: a count the remaining data cannot hold is refused.
    const int32_t count = coder.decodeCount(4);
    _windingRule = static_cast<KVWindingRule>(coder.decodeInt32());
    // The count has passed decodeCount by now, so the reservation is bounded by the data that
    // remains.
    _pathElements.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        KVPathElement element{checkedType(coder.decodeInt32(), i), {}};
        for (pf::Point& point : element.points)
            point = coder.decodePoint();
        appendElement(element);
    }
}
