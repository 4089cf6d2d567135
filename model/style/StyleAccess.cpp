#include "model/style/StyleAccess.h"

#include "model/style/plAttribute.h"

namespace pw {

std::shared_ptr<plAttribute> newStyle() {
    return std::make_shared<plAttribute>();
}

std::shared_ptr<plAttribute> copyOfStyle(const plAttribute& style) {
    return style.copy();
}

uint32_t styleLayer(const plAttribute& style) {
    return style.layer();
}

void setStyleLayer(plAttribute& style, uint32_t layer) {
    style.setLayer(layer);
}

const std::shared_ptr<KVTextOnPath>& styleTextOnPath(const plAttribute& style) {
    return style.textOnPath();
}

void setStyleTextOnPath(plAttribute& style, const std::shared_ptr<KVTextOnPath>& textOnPath) {
    style.setTextOnPath(textOnPath);
}

} // namespace pw
