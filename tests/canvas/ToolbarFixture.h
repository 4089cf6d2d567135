// A document window in miniature for the toolbar's tests: a canvas, a command router, the
// toolbar, and a responder in the document's place that records the commands it takes.
#pragma once

#include "tests/canvas/CanvasFakes.h"

#include "canvas/KVToolbarItemButtonMenu.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/UserDefaults.h"
#include "platform/toolbar/Toolbar.h"
#include "platform/toolbar/ToolbarItem.h"

#include <QMainWindow>
#include <QCursor>
#include <QLayout>
#include <QStandardPaths>

namespace pwtest {

// Sends the tool commands to the canvas as the document does; the boolean commands are enabled
// from two selected elements on, as the document decides.
class RecordingDocumentCommands : public pf::CommandResponder {
public:
    explicit RecordingDocumentCommands(plView& canvas) {
        const char* const tools[] = {"selectTool:",          "selectToolRect:",
                                     "selectToolCircle:",    "selectToolRoundRect:",
                                     "selectToolPolygon:",   "selectToolStar:",
                                     "selectToolText:",      "selectToolSmoothCurve:",
                                     "selectToolSketchPolyline:", "selectToolZoom:"};
        for (int tool = 0; tool < 10; ++tool)
            setActionHandler(tools[tool], [this, &canvas, tool](const pf::UserInterfaceItem& item) {
                sent << QString::fromLatin1(item.action());
                canvas.selectTool(tool);
            });
        for (const char* action : {"unite:", "subtract:", "intersect:", "xor:", "modifyFont:",
                                   "orderFrontFontPanel:", "orderFrontColorPanel:", "group:"})
            setActionHandler(action, [this](const pf::UserInterfaceItem& item) {
                sent << QString::fromLatin1(item.action());
                tags << item.tag();
            });
    }

    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override {
        static const QByteArrayList booleans{"unite:", "subtract:", "intersect:", "xor:"};
        if (booleans.contains(item.action()))
            return selectedElements >= 2;
        return pf::CommandResponder::validateUserInterfaceItem(item);
    }

    QStringList sent;
    QList<int> tags;
    int selectedElements = 0;
};

inline const bool toolbarDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

struct ToolbarWindow {
    FakeDocument document;
    QStringList log;
    QMainWindow window;
    pw::CanvasPane* pane = new pw::CanvasPane(document, recordingTools(log));
    plView& canvas = pane->canvas();
    pf::CommandRouter router;
    RecordingDocumentCommands commands{canvas};
    pf::Toolbar* toolbar = nullptr;
    // The menus are clicked with the pointer: it goes back where it was for the next tests.
    const QPoint pointerBefore = QCursor::pos();

    ~ToolbarWindow() { QCursor::setPos(pointerBefore); }

    explicit ToolbarWindow(bool forgetLayout = true) {
        if (forgetLayout)
            pf::UserDefaults::standardUserDefaults().removeObjectForKey(plView::ToolbarIdentifier);
        window.setCentralWidget(pane);
        router.setResponder(pf::CommandRouter::Place::Document, &commands);
        toolbar = &canvas.installToolbar(window, &router);
        window.resize(1100, 600);
        window.layout()->activate(); // size hints settled before the platform window exists
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        canvas.awakeFromNib();
        QCoreApplication::processEvents();
        router.validateUserInterfaceItems();
    }

    KVToolbarButton* button(const char* identifier) const {
        auto* item = qobject_cast<KVToolbarItemButtonMenu*>(
            toolbar->itemWithIdentifier(QString::fromLatin1(identifier)));
        return item ? item->button() : nullptr;
    }
    int indexOf(const char* identifier) const {
        return int(toolbar->itemIdentifiers().indexOf(QString::fromLatin1(identifier)));
    }
};

// Presses the family button and picks entry `index` of its menu with the mouse; -1 dismisses
// the menu with Escape.
inline void pressAndChoose(KVToolbarButton& button, int index) {
    QTest::mousePress(&button, Qt::LeftButton);
    QMenu* menu = button.menu();
    EXPECT_TRUE(menu->isVisible());
    if (index < 0) {
        QTest::keyClick(menu, Qt::Key_Escape);
    } else {
        const QRect entry = menu->actionGeometry(menu->actions().at(index));
        QTest::mouseClick(menu, Qt::LeftButton, {}, entry.center());
    }
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace pwtest
