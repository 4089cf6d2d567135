// StyleAccess: what most holders of an element's style do with it without looking inside — make
// a new one, copy it, ask and set the layer it puts its element in and its text on path — as
// free functions over a forward-declared plAttribute. A file that needs only these includes this
// header, so a change to the style's class does not rebuild it.
#pragma once

#include <cstdint>
#include <memory>

class KVTextOnPath;
class plAttribute;

namespace pw {

// A style with the values a new style has.
std::shared_ptr<plAttribute> newStyle();
// plAttribute::copy: a new style that shares nothing with `style`.
std::shared_ptr<plAttribute> copyOfStyle(const plAttribute& style);

// The identifier of the layer the style's element belongs to.
uint32_t styleLayer(const plAttribute& style);
void setStyleLayer(plAttribute& style, uint32_t layer);

// The style's own text on path, or nullptr.
const std::shared_ptr<KVTextOnPath>& styleTextOnPath(const plAttribute& style);
// Stores a copy of `textOnPath` (nullptr for none).
void setStyleTextOnPath(plAttribute& style, const std::shared_ptr<KVTextOnPath>& textOnPath);

} // namespace pw
