// The keys named in the tools' status-line messages.
#include "tools/StatusBarDecoration.h"

#include "platform/services/SystemFont.h"

#include <gtest/gtest.h>

namespace {

// A key name must match on face, size and colour together, so text with just one of these changed
// does not count as one.
bool isKeyName(const pf::TextAttributes& attributes) {
    return attributes.fontFace == QStringLiteral("Bold") &&
           attributes.fontSize == pf::SmallSystemFontSize &&
           attributes.color == pf::Color(0, 0, 0, 0.5f);
}

} // namespace

TEST(StatusBarDecoration, KeySymbolsBecomeTheKeysNamesHere) {
    struct Case {
        const char* text;
        const char* shown;
        const char* keys; // 'k' under each character of a key name; the rest is plain
    };
    // The mark strings may be shorter than the shown text. In the first case "kkkk" covers "Ctrl",
    // and the last four of the 15 shown characters have no mark at all, which means plain.
    // "Alt+Shift" takes nine marks, its plus sign included, and capitalised "Ctrl" stays as it is
    // while "ctrl" becomes "Super".
    const Case cases[] = {
        {"⌘ to rotate.", "Ctrl to rotate.", "kkkk       "},
        {"⌥ drag", "Alt drag", "kkk     "},
        {"⇧ square", "Shift square", "kkkkk       "},
        {"↩ ends, ⌦ undoes", "Enter ends, Del undoes", "kkkkk       kkk       "},
        {"ctrl To square", "Super To square", "kkkkk          "},
        {"Ctrl stays", "Ctrl stays", "          "},
        {"⌥⇧ both", "Alt+Shift both", "kkkkkkkkk     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const pf::AttributedString decorated =
            pw::attributedStringDecoratedForStatusBar(QString::fromUtf8(c.text));
        // Stops the test on a wrong text, since the marks below are matched to characters by
        // position.
        ASSERT_EQ(decorated.string(), QString::fromUtf8(c.shown));
        const QString keys = QString::fromLatin1(c.keys);
        for (int i = 0; i < decorated.length(); ++i) {
            SCOPED_TRACE(i);
            const pf::TextAttributes& attributes = decorated.attributesAtIndex(i);
            // The size check comes first because `keys` can end before the text does.
            if (i < keys.size() && keys[i] == u'k')
                EXPECT_TRUE(isKeyName(attributes));
            else
                EXPECT_EQ(attributes, pf::TextAttributes());
        }
    }
}

TEST(StatusBarDecoration, TextWithoutKeySymbolsIsLeftPlain) {
    const pf::AttributedString decorated = pw::attributedStringDecoratedForStatusBar(QStringLiteral("Drag."));
    EXPECT_EQ(decorated, pf::AttributedString(QStringLiteral("Drag.")));
}
