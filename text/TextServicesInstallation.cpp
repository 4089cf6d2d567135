// The text services the model calls, provided by the text system.
#include "text/TextServicesInstallation.h"

#include "text/TextBoxFitting.h"
#include "text/TextOnPath.h"
#include "text/plTextSystem.h"

#include "model/services/FillTextSystem.h"
#include "model/services/TextServices.h"

#include "platform/graphics/GraphicsContext.h"

#include <QCoreApplication>

#include <memory>

namespace pw {

namespace {

// A text box shows its text as string drawing does: flush with the box's left edge, in lines
// wrapped to its width; lines that reach below the box are left out. One system serves every
// box, created on first use and kept for the life of the process.
void drawTextInBox(pf::GraphicsContext& context, const pf::AttributedString& text, pf::Rect box) {
    static plTextSystem* const system = [] {
        auto* made = new plTextSystem();
        made->textContainer().setLineFragmentPadding(0.0f);
        return made;
    }();
    system->setContainerSize(box.size);
    system->setBezierPath(std::nullopt);
    context.saveGState();
    context.translateCTM(box.origin.x, box.origin.y);
    system->drawText(context, text);
    context.restoreGState();
}

} // namespace

void installTextServices() {
    TextServices::setDefaultTextMaker(&plTextSystem::defaultText);
    TextServices::setTextBoxDrawer(&drawTextInBox);
    TextServices::setTextBoxFitter(&growingTextBoxSize);
    pw::setSharedTextSystem(std::make_unique<plTextSystem>());
    // Let the system go while the application, whose font caches its layouts hold, still
    // exists: later, at the end of the process, it could only be abandoned.
    qAddPostRoutine([] { pw::setSharedTextSystem(nullptr); });
    TextOnPath::registerArchiveClass();
}

} // namespace pw
