// The copy of a style that carries a changed text on path.
#include "text/TextOnPathStyleChange.h"

#include "model/style/plAttribute.h"

namespace pw {

std::shared_ptr<plAttribute> styleWithChangedTextOnPath(
    const plAttribute& style, const std::function<void(TextOnPath&)>& change) {
    const auto* current = dynamic_cast<const TextOnPath*>(style.textOnPath().get());
    if (!current)
        return nullptr;
    std::unique_ptr<TextOnPath> changed = current->copyTextOnPath();
    change(*changed);
    auto copy = std::make_shared<plAttribute>();
    style.copyInto(*copy);
    copy->setTextOnPath(std::shared_ptr<KVTextOnPath>(std::move(changed)));
    return copy;
}

} // namespace pw
