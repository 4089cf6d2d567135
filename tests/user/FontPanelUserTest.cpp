// The font panel follows the selected text and changes only what the user picks in it.
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"

#include "document/text/FontPanelSizeTyping.h"
#include "model/style/StyleAccess.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"

#include <QFontDialog>

#include <functional>

namespace {

using FontPanelUserTest = WindowUser;
using pwuser::pickInFontPanel;

} // namespace

// Two text boxes get the same treatment up to the moment the panel opens; only the selected second
// one is then changed, and the first serves as the control. The attributes read before any pick
// are the baseline for the later checks: what the panel shows, what the first box keeps and what
// undo brings back.
TEST_F(FontPanelUserTest, TheFontPanelShowsTheSelectedTextsFontAndChangesOnlyThePick) {
    // Two text boxes, typed with the text tool; the second ends up selected.
    const QPointF boxes[] = {{200, 200}, {200, 400}};
    for (QPointF at : boxes) {
        choose("selectToolText:");
        click(at);
        type(QStringLiteral("Hello world"));
        click({900, 650});
    }
    ASSERT_EQ(liveElements().size(), 2u);
    // A copy taken before the panel opens, so the later picks cannot alter it.
    const pf::TextAttributes typed =
        pw::styleFillText(*shapeAt(1).attribute()).attributesAtIndex(0);

    choose("orderFrontFontPanel:"); // Text › Show Fonts
    QFontDialog* panel = pf::sharedFontPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentFont().family(), typed.fontFamily);
    EXPECT_EQ(panel->currentFont().pointSizeF(), typed.fontSize);

    // The size goes first so that the family pick has a changed size to preserve. Each pick is its
    // own undo step: after both, the second box has the other family at 48, and one undo brings
    // back the old family but leaves 48.
    pickInFontPanel(*panel, QStringLiteral("48"));
    // The pick has to differ from the current family, or the checks for a change would pass with
    // nothing changed.
    const QString otherFamily = typed.fontFamily == QStringLiteral("DejaVu Serif")
                                    ? QStringLiteral("DejaVu Sans Mono")
                                    : QStringLiteral("DejaVu Serif");
    pickInFontPanel(*panel, otherFamily);
    const pf::AttributedString changed = pw::styleFillText(*shapeAt(1).attribute());
    // One run means the picks covered the whole string, so the attributes at index 0 speak for
    // every character.
    EXPECT_EQ(changed.runs().size(), 1u);
    EXPECT_EQ(changed.attributesAtIndex(0).fontFamily, otherFamily);
    EXPECT_EQ(changed.attributesAtIndex(0).fontSize, 48.0) << "a new family keeps the size";
    EXPECT_EQ(changed.attributesAtIndex(0).fontFace, typed.fontFace);
    EXPECT_EQ(pw::styleFillText(*shapeAt(0).attribute()).attributesAtIndex(0).fontSize,
              typed.fontSize)
        << "only the selection changes";
    pf::UndoManager& undo = undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Font"));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(pw::styleFillText(*shapeAt(1).attribute()).attributesAtIndex(0).fontFamily,
              typed.fontFamily)
        << "one step for the pick";
    EXPECT_EQ(pw::styleFillText(*shapeAt(1).attribute()).attributesAtIndex(0).fontSize, 48.0);
    // Redo makes the two boxes differ in family as well as size, so the panel can only match the
    // first box below by following the selection.
    ASSERT_TRUE(undo.redo());

    // The panel follows the selection as it changes.
    choose("selectTool:");
    click({210, 210});
    // Checked before the panel is read, so a click that misses the box fails here and not as a
    // wrong font.
    ASSERT_EQ(pw::selectedIndexes(database()), std::vector<int>{0});
    EXPECT_EQ(panel->currentFont().family(), typed.fontFamily);
    EXPECT_EQ(panel->currentFont().pointSizeF(), typed.fontSize);
    screenshot("user-font-panel.png");
    panel->hide();
}

TEST_F(FontPanelUserTest, ASizeTypedIntoThePanelAppliesWhenCommittedAndKeepsTheKeys) {
    choose("selectToolText:");
    click({200, 200});
    type(QStringLiteral("Hello"));
    click({900, 650});
    ASSERT_EQ(liveElements().size(), 1u);
    choose("orderFrontFontPanel:");
    QFontDialog* panel = pf::sharedFontPanel();
    ASSERT_NE(panel, nullptr);
    QLineEdit* size = pw::FontPanelSizeTyping::sizeField(*panel);
    ASSERT_NE(size, nullptr);
    // Reads the shape anew on each call, so it gives the size in the document at that moment,
    // whatever text the field holds.
    auto typedSize = [&] {
        return pw::styleFillText(*shapeAt(0).attribute()).attributesAtIndex(0).fontSize;
    };
    const double before = typedSize();

    // One way to commit a typed size. The name labels failures and also decides whether the focus
    // is checked afterwards.
    struct Commit {
        const char* name;
        const char* typed;
        std::function<void()> commit;
        double size;
    };
    // Neighbouring rows use different sizes, so each commit has to change something: 60, then 36,
    // then 72.
    const Commit commits[] = {
        {"Return", "60", [&] { QTest::keyClick(size, Qt::Key_Return); }, 60},
        {"Enter", "36", [&] { QTest::keyClick(size, Qt::Key_Enter, Qt::KeypadModifier); }, 36},
        {"leaving the field", "72", [&] { size->clearFocus(); }, 72},
    };
    for (const Commit& c : commits) {
        SCOPED_TRACE(c.name);
        // The size before this row's typing. In the second row it is 60, and it must still be 60
        // once "36" stands in the field.
        const double shown = typedSize();
        pwuser::giveKeyboardTo(*size);
        // With the old text selected, the first key replaces it; otherwise the new digits would
        // join the old ones.
        size->selectAll();
        for (QChar key : QString::fromLatin1(c.typed)) { // a key at a time, as a user types
            QTest::keyClicks(size, QString(key));
            settle();
        }
        EXPECT_EQ(size->text(), QString::fromLatin1(c.typed)) << "every key stays in the field";
        EXPECT_EQ(typedSize(), shown) << "nothing applies before the commit";
        c.commit();
        settle();
        EXPECT_EQ(typedSize(), c.size);
        EXPECT_TRUE(panel->isVisible()) << "the panel stays open";
        // The last row commits by giving up the focus, so only the two key commits can expect to
        // keep it. The std::string makes this a comparison of text instead of pointers.
        if (std::string(c.name) != "leaving the field") {
            EXPECT_TRUE(size->hasFocus()) << "the keys stay in the field";
        }
        pf::UndoManager& undo = undoManager();
        // If the commit had made two steps for the same size, one undo would still show that size.
        // The redo puts it back, so the next row starts from it.
        ASSERT_TRUE(undo.undo());
        EXPECT_NE(typedSize(), c.size) << "one step for the typed size";
        ASSERT_TRUE(undo.redo());
    }
    // Had the text started at 60, the first row would have proved no change.
    EXPECT_NE(before, 60.0);
    panel->hide();
}
