// Tool switching of the canvas: the tool-number table, reselecting, keeping tools active, the
// status line.
#include "tests/canvas/CanvasFakes.h"

#include <QLabel>
#include <QTextDocumentFragment>

using pwtest::ShownCanvas;

namespace {

// The label holds rich text. Going through an HTML fragment drops the markup, so tests compare the
// words a user reads.
QString shownStatus(const QLabel& label) {
    return QTextDocumentFragment::fromHtml(label.text()).toPlainText();
}

} // namespace

TEST(plViewTools, SelectToolFollowsTheToolNumberTable) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    const pw::CanvasTools& tools = canvas.tools();
    // Menu indexes count from zero: number 5 sets shape type 5 and ticks shape menu entry 4. A
    // shapeType of 0 means no setShapeType is expected, and -1 in a menu column means that index
    // is not compared. The numbers 0, 10 and -1 have no tool of their own and fall to the
    // selection tool.
    const struct {
        int number;
        const plInputManagerProtocol* tool;
        const char* name;
        const char* item;
        int shapeType, shapeMenu, sketchMenu;
    } cases[] = {
        {1, tools.shape.get(), "shape", "Shapes", 1, 0, -1},
        {2, tools.shape.get(), "shape", "Shapes", 2, 1, -1},
        {5, tools.shape.get(), "shape", "Shapes", 5, 4, -1},
        {6, tools.text.get(), "text", "Text", 0, -1, -1},
        {7, tools.smoothCurve.get(), "smoothCurve", "Sketch", 0, -1, 1},
        {8, tools.sketchPolyline.get(), "sketchPolyline", "Sketch", 0, -1, 0},
        {9, tools.zoom.get(), "zoom", "Zoom", 0, -1, -1},
        {0, tools.selection.get(), "selection", "Select", 0, -1, -1},
        {10, tools.selection.get(), "selection", "Select", 0, -1, -1},
        {-1, tools.selection.get(), "selection", "Select", 0, -1, -1},
    };
    // Read once before the loop. The loop raises it by one per row, so a selection that cleared
    // the exclusion twice, or not at all, would fail.
    int clears = shown.document.exclusionClears;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The first word of the status text names the tool in force: "shape tool: drag to draw"
        // gives "shape". It must be read before selectTool, which replaces the text.
        const QString previous = canvas.statusBarText().string().section(' ', 0, 0);
        shown.log.clear();
        canvas.selectTool(c.number);
        EXPECT_EQ(&canvas.inputManager(), c.tool);
        EXPECT_EQ(canvas.selectedToolbarItemIdentifier(), c.item);
        if (c.shapeMenu >= 0) {
            EXPECT_EQ(canvas.selectedShapeMenuIndex(), c.shapeMenu);
        }
        if (c.sketchMenu >= 0) {
            EXPECT_EQ(canvas.selectedSketchMenuIndex(), c.sketchMenu);
        }
        // The order matters: the shape type is set first, then the old tool hears changingTool,
        // then the new one is used. Row 2 starts from the shape tool, so it expects "shape
        // setShapeType 2", "shape changingTool", "shape useInputManager".
        QStringList expected;
        if (c.shapeType)
            expected << QStringLiteral("shape setShapeType %1").arg(c.shapeType);
        expected << previous + " changingTool" << QString(c.name) + " useInputManager";
        EXPECT_EQ(shown.log, expected);
        EXPECT_EQ(++clears, shown.document.exclusionClears);
        // The status line under the canvas shows the new tool's start message.
        EXPECT_EQ(shownStatus(shown.pane.statusLine()), QString(c.name) + " tool: drag to draw");
    }
}

TEST(plViewTools, ReselectingTheCurrentToolResetsIt) {
    ShownCanvas shown;
    shown.canvas.selectTool(3);
    shown.log.clear();
    // Choosing the number already in force is not skipped: the same tool is left and entered
    // again, and its shape type is set anew.
    shown.canvas.selectTool(3);
    EXPECT_EQ(shown.log,
              (QStringList{"shape setShapeType 3", "shape changingTool", "shape useInputManager"}));
}

TEST(plViewTools, KeepToolActiveKeepsAllButTheTextTool) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    shown.document.keepTool = true;

    canvas.selectTool(2);
    shown.log.clear();
    // The kept tool is not simply left alone. The canvas passes through the selection tool and
    // comes back, hence two pairs of log entries. The shape type is not set again on the way.
    canvas.reselectTool();
    EXPECT_EQ(&canvas.inputManager(), canvas.tools().shape.get());
    EXPECT_EQ(canvas.selectedToolbarItemIdentifier(), "Shapes");
    EXPECT_EQ(shown.log, (QStringList{"shape changingTool", "selection useInputManager",
                                      "selection changingTool", "shape useInputManager"}));

    // keepTool is still true here, yet the text tool gives way to selection.
    canvas.selectTool(6);
    canvas.reselectTool();
    EXPECT_EQ(&canvas.inputManager(), canvas.tools().selection.get());
    EXPECT_EQ(canvas.selectedToolbarItemIdentifier(), "Select");

    // With the setting off, a shape tool gives way too.
    shown.document.keepTool = false;
    canvas.selectTool(4);
    canvas.reselectTool();
    EXPECT_EQ(&canvas.inputManager(), canvas.tools().selection.get());
}

TEST(plViewTools, GridOriginAndGuideToolsHaveNoNumber) {
    ShownCanvas shown;
    shown.canvas.selectGridOrigin();
    EXPECT_EQ(&shown.canvas.inputManager(), shown.canvas.tools().gridOrigin.get());
    shown.log.clear();
    // One call both switches to the guide tool and hands it the drag, so the tool is in use before
    // dragNewGuide arrives. The first argument reaches it unchanged, as the 1 in the log.
    shown.canvas.drawNewGuide(1, pf::InputEvent(pf::EventType::LeftMouseDragged, {3, 4}));
    EXPECT_EQ(shown.log, (QStringList{"gridOrigin changingTool", "guide useInputManager",
                                      "guide dragNewGuide 1"}));
}

TEST(plViewTools, ValidationIsTheCurrentToolsAnswer) {
    ShownCanvas shown;
    pf::UserInterfaceItem item("group:");
    EXPECT_TRUE(shown.canvas.validateUserInterfaceItem(item));
    // No tool was chosen, so the selection tool is the current one, and changing its answer
    // changes the canvas's.
    shown.tool(shown.canvas.tools().selection).enables = false;
    EXPECT_FALSE(shown.canvas.validateUserInterfaceItem(item));
}
