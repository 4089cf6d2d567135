#include "tools/StatusBarDecoration.h"

#include "platform/services/SystemFont.h"

#include <vector>

namespace pw {

namespace {

std::vector<bool> keySymbolMask(const QString& text) {
    static const QString tokens[] = {QStringLiteral("⌘"), QStringLiteral("⌥"),
                                     QStringLiteral("⇧"), QStringLiteral("↩"),
                                     QStringLiteral("⌦"), QStringLiteral("ctrl")};
    std::vector<bool> mask(size_t(text.size()), false);
    for (const QString& token : tokens) {
        for (qsizetype at = text.indexOf(token); at >= 0;
             at = text.indexOf(token, at + token.size())) {
            for (qsizetype i = at; i < at + token.size(); ++i)
                mask[size_t(i)] = true;
        }
    }
    return mask;
}

pf::TextAttributes keySymbolAttributes() {
    pf::TextAttributes attributes;
    attributes.fontFamily = pf::systemFont(pf::SmallSystemFontSize).family();
    attributes.fontFace = QStringLiteral("Bold");
    attributes.fontSize = pf::SmallSystemFontSize;
    attributes.color = pf::Color(0.0f, 0.0f, 0.0f, 0.5f);
    return attributes;
}

} // namespace

pf::AttributedString attributedStringDecoratedForStatusBar(const QString& text) {
    const std::vector<bool> mask = keySymbolMask(text);
    const pf::TextAttributes plain;
    const pf::TextAttributes keySymbol = keySymbolAttributes();
    pf::AttributedString result;
    qsizetype runStart = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || mask[size_t(i)] != mask[size_t(runStart)]) {
            result.append(text.mid(runStart, i - runStart),
                          mask[size_t(runStart)] ? keySymbol : plain);
            runStart = i;
        }
    }
    return result;
}

} // namespace pw
