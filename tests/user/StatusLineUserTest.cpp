// The status line names keys as the keyboard here does.
#include "tests/user/WindowUser.h"

namespace {

using StatusLineUserTest = WindowUser;

} // namespace

TEST_F(StatusLineUserTest, TheStatusLineNamesTheKeysOfThisKeyboard) {
    choose("selectToolRect:");
    QLabel* status = canvas().statusBar();
    ASSERT_NE(status, nullptr);
    QTextDocument shown;
    // The label's text is parsed as HTML, so the comparison sees only the words shown, without
    // tags or entities.
    shown.setHtml(status->text());
    EXPECT_EQ(shown.toPlainText(),
              QStringLiteral("Drag to create the shape. Alt To create from center. Shift To "
                             "constrain squared."));
    // Mac key symbols: a mismatch above does not end the test, so each is still looked for.
    for (const char16_t* symbol : {u"⌘", u"⌥", u"⇧", u"↩", u"⌦"})
        EXPECT_FALSE(shown.toPlainText().contains(QStringView(symbol)));
}
