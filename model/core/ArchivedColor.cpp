// Writing and reading platform colours in archives.
#include "model/core/ArchivedColor.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns colours into archive objects and back, by key or as a plain sequence of floats. Both
// reading constructors pass each component through this function, while writing stores the values
// unchanged, so 1.5 is written as it is and read back as 1. NaN needs its own test because
// std::clamp would return it unaltered.
float component(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

// Alpha falls back to 1, so a colour stored without it reads as opaque.
ArchivedColor::ArchivedColor(pf::KeyedUnarchiver& coder)
    : color(component(coder.decodeFloatForKey("Red")), component(coder.decodeFloatForKey("Green")),
            component(coder.decodeFloatForKey("Blue")),
            component(coder.decodeFloatForKey("Alpha", 1.0f))) {}

ArchivedColor::ArchivedColor(pf::SequentialUnarchiver& coder) {
    // Members are read in order: the four components as written.
    const float red = coder.decodeFloat();
    // Separate statements fix the reading order; calls nested as constructor arguments in
    // parentheses could run in any order and swap components.
    const float green = coder.decodeFloat();
    const float blue = coder.decodeFloat();
    const float alpha = coder.decodeFloat();
    color = pf::Color(component(red), component(green), component(blue), component(alpha));
}

void ArchivedColor::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeFloat(color.red, "Red");
    coder.encodeFloat(color.green, "Green");
    coder.encodeFloat(color.blue, "Blue");
    coder.encodeFloat(color.alpha, "Alpha");
}

// No keys are written, so this order must match the sequential constructor's.
void ArchivedColor::encodeWithSequentialCoder(pf::SequentialArchiver& coder) const {
    coder.encodeFloat(color.red);
    coder.encodeFloat(color.green);
    coder.encodeFloat(color.blue);
    coder.encodeFloat(color.alpha);
}

void ArchivedColor::encode(pf::KeyedArchiver& coder, const pf::Color& color, std::string_view key) {
    coder.encodeUnsharedObject(ArchivedColor(color), key);
}

pf::Color ArchivedColor::decode(pf::KeyedUnarchiver& coder, std::string_view key,
                                const pf::Color& fallback) {
    // An empty result stands for no stored colour and selects the fallback.
    const auto archived = coder.decodeObjectOfClass<ArchivedColor>(key);
    return archived ? archived->color : fallback;
}
