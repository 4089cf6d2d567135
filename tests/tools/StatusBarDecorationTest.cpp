// The key symbols of the tools' status-line messages.
#include "tools/StatusBarDecoration.h"

#include "platform/services/SystemFont.h"

#include <gtest/gtest.h>

TEST(StatusBarDecoration, EveryKeySymbolIsBoldSmallAndHalfOpaque) {
    const QString text = QStringLiteral("⌥ drag, ⌥⇧ square, ctrl or Ctrl ⌘↩⌦");
    const pf::AttributedString decorated = pw::attributedStringDecoratedForStatusBar(text);
    ASSERT_EQ(decorated.string(), text);
    const QString symbols = QStringLiteral("⌥⇧⌘↩⌦");
    for (int i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        const bool inCtrl = text.mid(i, 4) == QStringLiteral("ctrl") ||
                            (i >= 1 && text.mid(i - 1, 4) == QStringLiteral("ctrl")) ||
                            (i >= 2 && text.mid(i - 2, 4) == QStringLiteral("ctrl")) ||
                            (i >= 3 && text.mid(i - 3, 4) == QStringLiteral("ctrl"));
        const bool key = symbols.contains(text[i]) || inCtrl;
        const pf::TextAttributes& attributes = decorated.attributesAtIndex(i);
        EXPECT_EQ(attributes.fontFace == QStringLiteral("Bold"), key);
        if (key) {
            EXPECT_EQ(attributes.fontSize, pf::SmallSystemFontSize);
            EXPECT_EQ(attributes.color, pf::Color(0, 0, 0, 0.5f));
        } else {
            EXPECT_EQ(attributes, pf::TextAttributes());
        }
    }
}

TEST(StatusBarDecoration, TextWithoutKeySymbolsIsLeftPlain) {
    const pf::AttributedString decorated = pw::attributedStringDecoratedForStatusBar(QStringLiteral("Drag."));
    EXPECT_EQ(decorated, pf::AttributedString(QStringLiteral("Drag.")));
}
