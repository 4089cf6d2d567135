// ArchivedTransform: the archive form of an affine transform, for the elements' transformations.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/graphics/AffineTransform.h"

#include <string_view>

namespace pf {
class KeyedUnarchiver;
}

// An archived object of class "AffineTransform" holding the six entries as doubles under "M11",
// "M12", "M21", "M22", "TX" and "TY" (the map (x, y) -> (m11 x + m21 y + tX, m12 x + m22 y + tY)).
// A missing entry reads as the identity's. An entry that is not a finite number is an
// ArchiveError: drawing and hit testing cannot use such a transform. A singular transform is
// read as it is.
class ArchivedTransform : public pf::Coding {
public:
    static constexpr const char* ClassName = "AffineTransform";

    explicit ArchivedTransform(const pf::AffineTransform& transform) : transform(transform) {}
    explicit ArchivedTransform(pf::KeyedUnarchiver& coder);

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    // Writes `transform` as an object under `key`.
    static void encode(pf::KeyedArchiver& coder, const pf::AffineTransform& transform,
                       std::string_view key);
    // The transform under `key`, or `fallback` when the key is missing or holds the null; throws
    // pf::ArchiveError when it holds anything but a transform.
    static pf::AffineTransform decode(pf::KeyedUnarchiver& coder, std::string_view key,
                                      const pf::AffineTransform& fallback);

    pf::AffineTransform transform;
};
