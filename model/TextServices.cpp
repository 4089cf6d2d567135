// The model's stand-ins for the text subsystem's services, and their replacement.
#include "model/TextServices.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace pw {

namespace {

// A function-local static is built on the first call, so installing a maker does not depend on the
// order in which files initialise their globals. It starts empty, which defaultText() reads as no
// maker installed.
TextServices::DefaultTextMaker& installedMaker() {
    static TextServices::DefaultTextMaker maker;
    return maker;
}

pf::AttributedString standInDefaultText() {
    pf::TextAttributes attributes;
    const QString preferred = QStringLiteral("Gill Sans");
    attributes.fontFamily = QFontDatabase::hasFamily(preferred)
                                ? preferred
                                : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    attributes.fontSize = 24.0;
    return pf::AttributedString(QStringLiteral("Lorem ipsum"), attributes);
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

} // namespace pw
