#include "tools/StatusBarDecoration.h"

#include "platform/services/SystemFont.h"

namespace pw {

namespace {

struct KeySymbol {
    const char16_t* symbol;
    const char* name;
};

// The tools' messages name keys by the symbols of the platform the program follows; the status
// line names them as the keyboard here does ("ctrl" there is the key that Super is here).
constexpr KeySymbol KeySymbols[] = {
    {u"⌘", "Ctrl"}, {u"⌥", "Alt"}, {u"⇧", "Shift"}, {u"↩", "Enter"}, {u"⌦", "Del"}, {u"ctrl", "Super"},
};

const KeySymbol* keySymbolAt(const QString& text, qsizetype at) {
    for (const KeySymbol& key : KeySymbols)
        if (QStringView(text).mid(at).startsWith(QStringView(key.symbol)))
            return &key;
    return nullptr;
}

pf::TextAttributes keyNameAttributes() {
    pf::TextAttributes attributes;
    attributes.fontFamily = pf::systemFont(pf::SmallSystemFontSize).family();
    attributes.fontFace = QStringLiteral("Bold");
    attributes.fontSize = pf::SmallSystemFontSize;
    attributes.color = pf::Color(0.0f, 0.0f, 0.0f, 0.5f);
    return attributes;
}

} // namespace

pf::AttributedString attributedStringDecoratedForStatusBar(const QString& text) {
    const pf::TextAttributes plain;
    const pf::TextAttributes keyName = keyNameAttributes();
    pf::AttributedString result;
    QString plainRun;
    bool afterKey = false;
    for (qsizetype at = 0; at < text.size();) {
        const KeySymbol* key = keySymbolAt(text, at);
        if (!key) {
            plainRun += text[at++];
            afterKey = false;
            continue;
        }
        if (!plainRun.isEmpty())
            result.append(plainRun, plain);
        plainRun.clear();
        // Symbols written together are keys held together: "Alt+Shift".
        result.append((afterKey ? QStringLiteral("+") : QString()) + QLatin1String(key->name),
                      keyName);
        at += QStringView(key->symbol).size();
        afterKey = true;
    }
    if (!plainRun.isEmpty())
        result.append(plainRun, plain);
    return result;
}

} // namespace pw
