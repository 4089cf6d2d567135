// The box a text box needs to show all of its text.
#include "text/TextBoxFitting.h"

#include "text/ContainerTextLayout.h"
#include "text/plTextSystem.h"

#include "platform/graphics/PlatformPath.h"

#include <algorithm>

namespace pw {

std::optional<FittedTextBox> fitTextBox(const pf::AttributedString& text, pf::Size limit) {
    // Kept for the life of the process, as the system that draws text boxes is.
    static plTextSystem* const system = new plTextSystem();
    system->setContainerSize(limit);
    system->setBezierPath(pf::PlatformPath::rect(pf::Rect(pf::ZeroPoint, limit)));
    LayoutManager& manager = system->layoutManager();
    manager.setTextStorage(text);
    const ContainerTextLayout& layout = manager.containerLayout();
    std::optional<FittedTextBox> fitted;
    if (const std::optional<pf::Point> baseline = layout.firstBaselineOrigin())
        fitted = FittedTextBox{
            layout.fittingBoxSize(system->textContainer().lineFragmentPadding()), *baseline};
    manager.removeTextStorage();
    return fitted;
}

std::optional<pf::Size> growingTextBoxSize(const pf::AttributedString& text) {
    const pf::Size limit(GrowingTextBoxLimit, GrowingTextBoxLimit);
    const std::optional<FittedTextBox> fitted = fitTextBox(text, limit);
    if (!fitted)
        return std::nullopt;
    return pf::Size(std::min(fitted->size.width, limit.width),
                    std::min(fitted->size.height, limit.height));
}

} // namespace pw
