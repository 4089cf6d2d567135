// ArchivedColor: the archive form of a platform colour, for model classes that store colours.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/graphics/Color.h"

#include <string_view>

namespace pf {
class KeyedUnarchiver;
class SequentialUnarchiver;
} // namespace pf

// An archived object of class "Color" holding the four components under "Red", "Green", "Blue"
// and "Alpha" (floats, 0..1, not premultiplied). Reading clamps each component into 0..1 and
// reads NaN as 0, so a damaged archive cannot give a colour that drawing cannot use.
class ArchivedColor : public pf::Coding {
public:
    static constexpr const char* ClassName = "Color";

    explicit ArchivedColor(const pf::Color& color) : color(color) {}
    explicit ArchivedColor(pf::KeyedUnarchiver& coder);
    explicit ArchivedColor(pf::SequentialUnarchiver& coder);

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    void encodeWithSequentialCoder(pf::SequentialArchiver& coder) const override;

    // Writes `color` as an object under `key`.
    static void encode(pf::KeyedArchiver& coder, const pf::Color& color, std::string_view key);
    // The colour under `key`, or `fallback` when the key is missing or holds the null; throws
    // pf::ArchiveError when it holds anything but a colour.
    static pf::Color decode(pf::KeyedUnarchiver& coder, std::string_view key,
                            const pf::Color& fallback);

    pf::Color color;
};
