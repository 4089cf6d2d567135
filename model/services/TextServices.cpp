// The model's stand-ins for the text subsystem's services, and their replacement.
#include "model/services/TextServices.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

#include "platform/services/FontFallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>

namespace pw {

namespace {

TextServices::DefaultTextMaker& installedMaker() {
    static TextServices::DefaultTextMaker maker;
    return maker;
}

TextServices::TextBoxDrawer& installedDrawer() {
    static TextServices::TextBoxDrawer drawer;
    return drawer;
}

TextServices::TextBoxFitter& installedFitter() {
    static TextServices::TextBoxFitter fitter;
    return fitter;
}

pf::AttributedString standInDefaultText() {
    pf::TextAttributes attributes;
    const QString preferred = QStringLiteral("Gill Sans");
    attributes.fontFamily = pf::fontFamilyMatching(preferred);
    if (attributes.fontFamily.isEmpty())
        attributes.fontFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    attributes.fontSize = 24.0;
    return pf::AttributedString(QStringLiteral("Lorem ipsum"), attributes);
}

// Glyph outlines come from a font at a fixed pixel size of this many units per em, scaled to
// the run's size afterwards, so the outlines do not depend on the screen's resolution.
constexpr int OutlineEm = 100;

// The plain string's lines as glyph outlines in document space: y down, the first baseline one
// ascent below the box's top, one line height per line.
QPainterPath standInOutlines(const pf::AttributedString& text, pf::Rect box) {
    const pf::TextAttributes& attributes = text.attributesAtIndex(0);
    QFont font =
        attributes.fontFamily.isEmpty() ? QGuiApplication::font() : QFont(attributes.fontFamily);
    font.setPixelSize(OutlineEm);
    const QFontMetricsF metrics(font);
    QPainterPath outlines;
    qreal baseline = metrics.ascent();
    for (const QString& line : text.string().split(QLatin1Char('\n'))) {
        outlines.addText(0.0, baseline, font, line);
        baseline += metrics.lineSpacing();
    }
    const qreal scale = attributes.fontSize / OutlineEm;
    QTransform placement;
    placement.translate(box.origin.x, box.origin.y);
    placement.scale(scale, scale);
    return placement.map(outlines);
}

void standInDrawText(pf::GraphicsContext& context, const pf::AttributedString& text, pf::Rect box) {
    if (text.isEmpty())
        return;
    context.saveGState();
    context.clipToRect(box);
    context.setFillColor(text.attributesAtIndex(0).color);
    context.fill(pf::PlatformPath::fromQPainterPath(standInOutlines(text, box)));
    context.restoreGState();
}

} // namespace

pf::AttributedString TextServices::defaultText() {
    const DefaultTextMaker& maker = installedMaker();
    pf::AttributedString text = maker ? maker() : pf::AttributedString();
    return text.isEmpty() ? standInDefaultText() : text;
}

void TextServices::setDefaultTextMaker(DefaultTextMaker maker) {
    installedMaker() = std::move(maker);
}

void TextServices::drawAttributedText(pf::GraphicsContext& context,
                                      const pf::AttributedString& text, pf::Rect box) {
    const TextBoxDrawer& drawer = installedDrawer();
    if (drawer)
        drawer(context, text, box);
    else
        standInDrawText(context, text, box);
}

void TextServices::setTextBoxDrawer(TextBoxDrawer drawer) {
    installedDrawer() = std::move(drawer);
}

std::optional<pf::Size> TextServices::fittingTextBoxSize(const pf::AttributedString& text) {
    const TextBoxFitter& fitter = installedFitter();
    return fitter ? fitter(text) : std::nullopt;
}

void TextServices::setTextBoxFitter(TextBoxFitter fitter) {
    installedFitter() = std::move(fitter);
}

} // namespace pw
