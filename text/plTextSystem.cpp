// The text system: one layout manager, one path-shaped container.
#include "text/plTextSystem.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/FontFallback.h"

#include <QFontDatabase>

// Joins one layout manager to one container for the life of the object and passes sizes, paths and
// text on to them. Drawing first asks for the container's glyph range and then draws that range,
// so size, path and text must be set beforehand.
plTextSystem::plTextSystem() : plTextSystem(std::make_unique<pw::LayoutManager>()) {}

plTextSystem::plTextSystem(std::unique_ptr<pw::LayoutManager> layoutManager)
    : _layoutManager(std::move(layoutManager)),
      _textContainer(std::make_unique<plBezierTextContainer>()) {
    _layoutManager->addTextContainer(_textContainer.get());
}

plTextSystem::~plTextSystem() {
    // The container is declared last and so destroyed first; detaching it here keeps the layout
    // manager from holding a dangling pointer during its own destruction.
    _layoutManager->addTextContainer(nullptr);
}

bool plTextSystem::overlap() const {
    return _textContainer->overlapFlag();
}

void plTextSystem::drawText() {
    drawText(pf::GraphicsContext::current());
}

void plTextSystem::drawText(pf::GraphicsContext& context, const pf::AttributedString& text) {
    _layoutManager->setTextStorage(text);
    drawText(&context);
}

void plTextSystem::drawText(pf::GraphicsContext* context) {
    const pw::TextRange range = _layoutManager->glyphRangeForTextContainer(*_textContainer);
    _layoutManager->drawGlyphsForGlyphRange(range, pf::ZeroPoint, context);
}

void plTextSystem::setContainerSize(pf::Size size) {
    _textContainer->setContainerSize(size);
}

void plTextSystem::setBezierPath(const pf::PlatformPath& path) {
    // Only a new path clears the flag; setContainerSize() leaves it as it was.
    _textContainer->resetOverlapFlag();
    _textContainer->setBezierPath(path);
}

void plTextSystem::setBezierPath(std::nullopt_t) {
    _textContainer->resetOverlapFlag();
    _textContainer->setBezierPath(std::nullopt);
}

pf::AttributedString plTextSystem::defaultText() {
    const QString preferred = QStringLiteral("Gill Sans");
    pf::TextAttributes attributes;
    attributes.fontFamily = pf::fontFamilyMatching(preferred);
    // An empty family means that no match was found, so the system's general font stands in.
    if (attributes.fontFamily.isEmpty())
        attributes.fontFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    attributes.fontSize = 24.0;
    return pf::AttributedString(QStringLiteral("Lorem ipsum"), attributes);
}
