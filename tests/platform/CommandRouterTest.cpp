// The command router: actions along the responder chain, validation of menus, toolbar and
// shortcuts, and handlers run behind the Qt entry guard.
#include "platform/commands/CommandRouter.h"

#include "platform/services/QtEntryGuard.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pf;
using Place = CommandRouter::Place;

namespace {

// A responder that records what it ran and enables its items by a rule.
class Recorder : public CommandResponder {
public:
    // The handlers capture `this`, so a recorder has to stay where it was built; the fixture and
    // its tests use it in place.
    Recorder(QString name, std::initializer_list<const char*> actions) : name(std::move(name)) {
        for (const char* action : actions)
            setActionHandler(action, [this](const UserInterfaceItem& sender) {
                // `this->name` is needed because the plain name means the constructor's parameter,
                // which has already been moved from.
                ran << this->name + " " + QString::fromLatin1(sender.action());
            });
    }
    // The rule in `enable` gives the answer and may also write a title, state or visibility into
    // the item before returning.
    bool validateUserInterfaceItem(UserInterfaceItem& item) override {
        ++validations;
        return enable(item);
    }

    QString name;
    QStringList ran;
    int validations = 0;
    std::function<bool(UserInterfaceItem&)> enable = [](UserInterfaceItem&) { return true; };
};

class CommandRouterTest : public ::testing::Test {
protected:
    // The responders are members and so already exist when this body hands their addresses to the
    // router.
    CommandRouterTest() {
        router.setResponder(Place::TextEditor, &textEditor);
        router.setResponder(Place::Canvas, &canvas);
        router.setResponder(Place::Tool, &tool);
        router.setResponder(Place::Document, &document);
        router.setResponder(Place::Application, &application);
    }

    // "copy:" is taken by the editor, the canvas and the document alike, so who runs it shows the
    // order of the chain.
    Recorder textEditor{"text editor", {"copy:"}};
    Recorder canvas{"canvas", {"copy:", "zoomIn:"}};
    Recorder tool{"tool", {"deleteBackward:"}};
    Recorder document{"document", {"copy:", "alignLeft:", "group:"}};
    Recorder application{"application", {"newDocument:"}};
    // Declared last and so destroyed first, before the responders whose addresses it was given.
    CommandRouter router;
};

} // namespace

TEST_F(CommandRouterTest, SendsEachActionToTheFirstResponderThatTakesIt) {
    // One object is too few for "group:", which makes the case of a command that has a target but
    // is disabled.
    int selected = 1;
    document.enable = [&](UserInterfaceItem& item) {
        return item.action() != "group:" || selected >= 2;
    };
    const struct {
        const char* action;
        bool withTextEditor;
        // Having no target and being disabled are different: "group:" still finds the document,
        // "unknownAction:" finds nobody, and both are refused.
        const char* target; // nullptr: nobody takes it
        bool enabled;
    } cases[] = {
        {"copy:", true, "text editor", true},
        {"copy:", false, "canvas", true},
        {"zoomIn:", true, "canvas", true},
        {"deleteBackward:", true, "tool", true},
        {"alignLeft:", true, "document", true},
        {"group:", true, "document", false},
        {"newDocument:", false, "application", true},
        {"unknownAction:", true, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // A null responder takes the editor out of the chain, and "copy:" then falls to the
        // canvas.
        router.setResponder(Place::TextEditor, c.withTextEditor ? &textEditor : nullptr);
        // The cast holds because this test puts nothing but recorders into the router.
        auto* target = static_cast<Recorder*>(router.targetForAction(c.action));
        EXPECT_EQ(target ? target->name : QString(), QString(c.target ? c.target : ""));

        // Validation writes its verdict into this action, so the return value and the action's own
        // state must agree.
        QAction action;
        UserInterfaceItem item(&action, UserInterfaceItem::Kind::MenuItem, c.action);
        EXPECT_EQ(router.validateItem(item), c.enabled);
        EXPECT_EQ(action.isEnabled(), c.enabled);

        // Recorders keep their lists from case to case, so the check is on growth: one entry for
        // an enabled command, none for a disabled one.
        const QStringList before = target ? target->ran : QStringList();
        EXPECT_EQ(router.sendAction(item), c.enabled);
        if (target) {
            EXPECT_EQ(target->ran.size(), before.size() + (c.enabled ? 1 : 0));
        }
    }
}

TEST_F(CommandRouterTest, ValidationWritesTitlesAndStatesOnlyIntoMenuItems) {
    bool guidesShown = true;
    // The menu item and the toolbar item share one command, so this rule writes title, state and
    // visibility for both; only the menu item may take them on.
    document.enable = [&](UserInterfaceItem& item) {
        item.setTitle(guidesShown ? "Hide Guides" : "Show Guides");
        item.setState(guidesShown ? 1 : 0);
        item.setHidden(!guidesShown);
        return true;
    };
    QMenu menu;
    QAction* menuItem = menu.addAction("Guides");
    QAction toolbarItem("Guides");
    router.addMenuItem(&menu, menuItem, "alignLeft:");
    router.addToolbarItem(&toolbarItem, "alignLeft:");

    guidesShown = false;
    router.validateUserInterfaceItems();
    EXPECT_EQ(menuItem->text(), "Show Guides");
    EXPECT_FALSE(menuItem->isChecked());
    EXPECT_FALSE(menuItem->isVisible());
    // The toolbar item keeps its text, stays uncheckable and remains visible even while its menu
    // twin is hidden.
    EXPECT_EQ(toolbarItem.text(), "Guides");
    EXPECT_FALSE(toolbarItem.isCheckable());
    EXPECT_TRUE(toolbarItem.isVisible());

    guidesShown = true;
    router.validateUserInterfaceItems();
    EXPECT_EQ(menuItem->text(), "Hide Guides");
    EXPECT_TRUE(menuItem->isChecked());
}

TEST_F(CommandRouterTest, ValidatesWhenAMenuIsAboutToShowAndOnceAfterQueuedUpdates) {
    bool enabled = true;
    document.enable = [&](UserInterfaceItem&) { return enabled; };
    QMenu menu;
    QAction* item = menu.addAction("Align Left");
    router.addMenuItem(&menu, item, "alignLeft:");
    router.validateUserInterfaceItems();
    ASSERT_TRUE(item->isEnabled());

    // No validation is asked for after this change, so the item can be disabled only by the menu
    // opening.
    enabled = false;
    menu.popup(QPoint(0, 0));
    EXPECT_FALSE(item->isEnabled()) << "validated before the menu showed";
    menu.hide();

    enabled = true;
    int passes = 0;
    // Counts finished passes, to show that the three requests below are gathered into one.
    QObject::connect(&router, &CommandRouter::validated, [&] { ++passes; });
    router.setNeedsValidation();
    router.setNeedsValidation();
    router.setNeedsValidation();
    EXPECT_FALSE(item->isEnabled()) << "not before the event loop runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(item->isEnabled());
}

// Menu item, toolbar button and shortcut of one command enable and disable together, and a
// shortcut whose command validation disables runs nothing.
TEST_F(CommandRouterTest, ShortcutsMenuItemsAndToolbarButtonsFollowTheSelection) {
    int selected = 2;
    document.enable = [&](UserInterfaceItem& item) {
        return item.action() != "group:" || selected >= 2;
    };
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("Arrange");
    QAction* menuItem = menu->addAction("Group");
    // The menu item alone carries the shortcut, so the key press travels through that action.
    menuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* toolbarItem = window.addToolBar("Tools")->addAction("Group");
    router.addMenuItem(menu, menuItem, "group:");
    router.addToolbarItem(toolbarItem, "group:");
    window.show();
    window.activateWindow();
    // Shortcuts reach only an active window. Without this wait the later checks that a key runs
    // nothing could pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    router.validateUserInterfaceItems();
    EXPECT_TRUE(menuItem->isEnabled());
    EXPECT_TRUE(toolbarItem->isEnabled());
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(document.ran, QStringList("document group:"));

    selected = 1; // the selection changes; its update asks for validation
    router.setNeedsValidation();
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuItem->isEnabled());
    EXPECT_FALSE(toolbarItem->isEnabled());
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    // A disabled action ignores both its shortcut and `trigger()`, so the count stays at the one
    // run from before.
    toolbarItem->trigger();
    EXPECT_EQ(document.ran.size(), 1);

    // A shortcut that arrives before the items are validated again still runs nothing.
    selected = 2;
    router.validateUserInterfaceItems();
    // The selection shrinks with no validation after it, so the action is still enabled when the
    // key arrives. The command has to be checked again as it is sent, and that check also disables
    // the item.
    selected = 1;
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(document.ran.size(), 1);
    EXPECT_FALSE(menuItem->isEnabled());
}

TEST_F(CommandRouterTest, AGestureRefusesEveryCommand) {
    QMenu menu;
    QAction* item = menu.addAction("Align Left");
    router.addMenuItem(&menu, item, "alignLeft:");
    // Takes effect at once, without the event loop.
    router.setGestureRunning(true);
    EXPECT_FALSE(item->isEnabled());
    // Enabling the action by hand lets `trigger()` reach the router, which must refuse by itself
    // and not lean on the disabled state.
    item->setEnabled(true);
    item->trigger();
    EXPECT_TRUE(document.ran.isEmpty());

    // Ending the gesture validates again straight away, so the item comes back without a request.
    router.setGestureRunning(false);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(document.ran, QStringList("document alignLeft:"));
}

TEST_F(CommandRouterTest, AHandlerThatThrowsStopsAtTheGuard) {
    class Thrower : public CommandResponder {
    public:
        Thrower() {
            setActionHandler("alignLeft:", [](const UserInterfaceItem&) {
                throw std::runtime_error("path string is malformed");
            });
            // An int carries no message, so the guard reports its general sentence in place of a
            // reason.
            setActionHandler("group:", [](const UserInterfaceItem&) { throw 42; });
        }
    } thrower;
    router.setResponder(Place::Document, &thrower);
    QStringList told;
    pf::setFailureReporter([&](const QString&, const QString& message) { told << message; });

    EXPECT_FALSE(router.sendAction(UserInterfaceItem("alignLeft:")));
    EXPECT_FALSE(router.sendAction(UserInterfaceItem("group:")));
    // The router goes on working after two failures, and "zoomIn:" still finds the canvas.
    EXPECT_TRUE(router.sendAction(UserInterfaceItem("zoomIn:")));
    // The reporter writes into the local `told`, so it must be gone before the test ends.
    pf::setFailureReporter({});

    EXPECT_EQ(told, QStringList({"path string is malformed", "An unexpected error occurred."}));
    EXPECT_EQ(canvas.ran, QStringList("canvas zoomIn:"));
}

// An open editor commits (and leaves the chain) before any command but its own runs; the
// command then goes to whoever takes it without the editor.
TEST_F(CommandRouterTest, EditingCommitsBeforeEveryCommandButTheEditorsOwn) {
    QStringList commits;
    // Stands in for an editor that closes on commit: it leaves the chain, so the target has to be
    // looked up after the commit.
    router.setCommitEditing([&] {
        commits << "commit";
        router.setResponder(Place::TextEditor, nullptr);
    });
    QAction copy, align;
    // The editor is the target here, so nothing is committed and it stays in the chain for the
    // next command.
    EXPECT_TRUE(
        router.sendAction(UserInterfaceItem(&copy, UserInterfaceItem::Kind::MenuItem, "copy:")));
    EXPECT_TRUE(commits.isEmpty()) << "the editor's own command";
    EXPECT_EQ(textEditor.ran, QStringList{"text editor copy:"});

    EXPECT_TRUE(router.sendAction(
        UserInterfaceItem(&align, UserInterfaceItem::Kind::MenuItem, "alignLeft:")));
    EXPECT_EQ(commits, QStringList{"commit"});
    EXPECT_EQ(document.ran, QStringList{"document alignLeft:"});
    // Without the editor, copy goes on to the canvas, after a commit that finds nothing open.
    EXPECT_TRUE(
        router.sendAction(UserInterfaceItem(&copy, UserInterfaceItem::Kind::MenuItem, "copy:")));
    EXPECT_EQ(canvas.ran, QStringList{"canvas copy:"});

    // A commit that fails runs no command.
    router.setCommitEditing([] { throw std::runtime_error("disk full"); });
    // Keeps the expected failure quiet. The previous reporter is held so that it can be put back
    // afterwards.
    const pf::FailureReporter previous =
        pf::setFailureReporter([](const QString&, const QString&) {});
    EXPECT_FALSE(router.sendAction(
        UserInterfaceItem(&align, UserInterfaceItem::Kind::MenuItem, "alignLeft:")));
    pf::setFailureReporter(previous);
    // Still the single "alignLeft:" from above: the failed commit stopped the second one before
    // its handler.
    EXPECT_EQ(document.ran.size(), 1);
}
