// Fakes around the canvas: a document, settings, rulers, tools and gestures that record what
// reaches them.
#pragma once

#include "canvas/CanvasDocument.h"
#include "canvas/CanvasPane.h"
#include "canvas/CanvasTools.h"
#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/plView.h"

#include "model/color/KVColorProfile.h"
#include "model/settings/KVGridManager.h"
#include "model/settings/kvGuide.h"
#include "model/core/kvObject.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/UndoManager.h"

#include "tests/canvas/RecordingRuler.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <functional>
#include <stdexcept>

#include <memory>
#include <vector>

// Readable failures for the logs the fakes keep.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pwtest {

// A model object with the settings' keys the canvas reacts to.
class FakeSettings : public pw::Model<FakeSettings> {
public:
    static constexpr const char* ClassName = "FakeSettings";
    static const pw::PropertyTable& properties() {
        using S = FakeSettings;
        // Built once, on the first call. Each name is the same string that the matching setter
        // passes to storeValue, so rename the two together.
        static const pw::PropertyTable table{
            pw::property<S>("documentSize", &S::documentSize, &S::setDocumentSize),
            pw::property<S>("documentMargin", &S::documentMargin, &S::setDocumentMargin),
            pw::property<S>("gridColor", &S::gridColor, &S::setGridColor),
            pw::property<S>("currentColorProfile", &S::currentColorProfile,
                            &S::setCurrentColorProfile),
        };
        return table;
    }

    pf::Size documentSize() const { return _documentSize; }
    // Like the other setters, goes through storeValue with the property's key instead of assigning
    // the field directly.
    void setDocumentSize(pf::Size size) { storeValue(u"documentSize", _documentSize, size); }
    pf::Rect documentMargin() const { return _documentMargin; }
    void setDocumentMargin(pf::Rect margin) {
        storeValue(u"documentMargin", _documentMargin, margin);
    }
    pf::Color gridColor() const { return _gridColor; }
    void setGridColor(pf::Color color) { storeValue(u"gridColor", _gridColor, color); }
    std::shared_ptr<KVColorProfile> currentColorProfile() const { return _profile; }
    void setCurrentColorProfile(std::shared_ptr<KVColorProfile> profile) {
        storeValue(u"currentColorProfile", _profile, std::move(profile));
    }

private:
    pf::Size _documentSize{612.0f, 792.0f};
    // A rectangle inside the page, not four insets: 36 points on every side of 612 x 792 leave 540
    // x 720.
    pf::Rect _documentMargin{36.0f, 36.0f, 540.0f, 720.0f};
    pf::Color _gridColor{0.0f, 0.0f, 0.0f, 0.25f};
    // Starts with a real profile, so a test can change the profile without setting a first one.
    std::shared_ptr<KVColorProfile> _profile = std::make_shared<KVColorProfile>();
};

// Draws a dark square over the page's top left quarter inch, and records each call.
class FakeDocument : public pw::CanvasDocument {
public:
    bool isTextEditorEnabled() const override { return textEditorOpen; }
    pw::CanvasRuler* horizontalRuler() override { return &horizontal; }
    pw::CanvasRuler* verticalRuler() override { return &vertical; }
    bool rulersVisible() const override { return rulersShown; }
    void updatedCurrentAttributeForKeyPath(QStringView keyPath, const pw::Value& value) override {
        // Copies the key path into a QString, because a QStringView doesn't own its characters and
        // the record outlives the call.
        attributeChanges.push_back({keyPath.toString(), value});
    }
    bool keepToolActive() const override { return keepTool; }
    pf::UndoManager& undoManager() override { return undo; }
    const pw::Observable* documentProperty() const override { return &settings; }
    // The page starts at (0, 0) and takes its size from the settings at each call, so a test
    // resizes the page through settings.setDocumentSize.
    pf::Rect documentRect() const override { return {{0.0f, 0.0f}, settings.documentSize()}; }
    pf::Color gridColor() const override { return settings.gridColor(); }
    pf::Rect documentMargin() const override { return settings.documentMargin(); }
    bool drawGrid() const override { return gridShown; }
    bool drawOnTop() const override { return gridOnTop; }
    bool drawMargin() const override { return marginShown; }
    // The real grid of `grid`, set up by the test.
    void drawGridInRect(pf::GraphicsContext& context, const pf::Rect& rect) override {
        // Recorded before drawing, so the list counts the calls even when the grid paints nothing.
        gridRects.push_back(rect);
        grid.drawGrid(context, rect);
    }
    void drawGuidesInRect(pf::GraphicsContext& context, const pf::Rect& rect) override {
        guideRects.push_back(rect);
        // The saved state keeps antialiasing off for the guides only; without the restore,
        // whatever is drawn next in this context would lose it too.
        context.saveGState();
        context.setShouldAntialias(false);
        for (const auto& guide : guides)
            guide->drawInRect(context, rect);
        context.restoreGState();
    }
    void transformSelection(const pf::AffineTransform& transform) override {
        // The whole transform is kept here, while the log line shows just its translation: a move
        // by 3 and -2 logs "transformSelection 3,-2". Check scaling or rotation against this list.
        translations.push_back(transform);
        log << QStringLiteral("transformSelection %1,%2").arg(transform.tX).arg(transform.tY);
    }
    void duplicate() override { log << QStringLiteral("duplicate"); }
    void updateCurrentElement() override { log << QStringLiteral("updateCurrentElement"); }
    pf::Rect databaseBounds() const override { return elementBounds; }
    // Counts the canvas's calls; the change is one undoable step, as the edit layer makes it.
    void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& oldProfile,
                                const std::shared_ptr<KVColorProfile>& newProfile) override {
        // Counted here and not in applyProfile, so undoing or redoing the step leaves the count
        // alone.
        ++profileChanges;
        applyProfile(oldProfile, newProfile);
    }
    // The edit layer's own step: registers its inverse and gives the settings the profile, which
    // they announce again.
    void applyProfile(const std::shared_ptr<KVColorProfile>& from,
                      const std::shared_ptr<KVColorProfile>& to) {
        // The registered action calls this method with the profiles swapped, and so registers its
        // own inverse in turn; that is what makes a redo possible after an undo. The lambda holds
        // both profiles by shared pointer, so the old one stays alive while the step can be
        // undone.
        undo.registerUndoWithTarget(this, [this, from, to] { applyProfile(to, from); });
        settings.setCurrentColorProfile(to);
    }
    void clearExcludeElementList() override { ++exclusionClears; }
    void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                      const pf::AffineTransform& transform) override {
        // The arguments are recorded before the possible throw, so a test can still read them
        // after a failed drawing.
        drawnRects.push_back(rect);
        lastPrinting = printing;
        lastTransform = transform;
        // Read during the call because the flag is static and may have another value once the
        // drawing is over.
        renderingInPdfWhileDrawing = plDatabaseElement::renderingInPDF();
        // Thrown before the first fill, so a failing drawing leaves no marks of its own.
        if (throwWhileDrawing)
            throw std::runtime_error("drawing failed");
        context.setFillColor(pf::Color(0.1f, 0.1f, 0.1f, 1.0f));
        // 18 points are a quarter of an inch at 72 points to the inch.
        context.fillRect(pf::Rect(0, 0, 18, 18));
        for (const Square& square : squares) {
            context.setFillColor(square.colour);
            context.fillRect(square.rect);
        }
    }

    FakeSettings settings;
    KVGridManager grid;
    std::vector<std::shared_ptr<kvGuide>> guides;
    bool gridShown = false;
    bool gridOnTop = false;
    bool marginShown = false;
    // Elements drawn after the dark square, in order.
    struct Square {
        pf::Rect rect;
        pf::Color colour;
    };
    std::vector<Square> squares;
    pf::Rect elementBounds;
    bool throwWhileDrawing = false;
    bool renderingInPdfWhileDrawing = false;
    std::vector<pf::Rect> gridRects, guideRects;
    std::vector<pf::AffineTransform> translations;
    // Separate from the log that the tools write to; ShownCanvas has one of each.
    QStringList log; // commands on the selection, in order
    RecordingRuler horizontal, vertical;
    pf::UndoManager undo;
    bool textEditorOpen = false;
    bool rulersShown = false;
    bool keepTool = false;
    int profileChanges = 0;
    int exclusionClears = 0;
    struct AttributeChange {
        QString keyPath;
        pw::Value value;
    };
    std::vector<AttributeChange> attributeChanges;
    std::vector<pf::Rect> drawnRects;
    // Starts as true, so a test expecting false can't pass unless a drawing really took place.
    bool lastPrinting = true;
    pf::AffineTransform lastTransform;
};

// A gesture of mouse-up, dragged and flags-changed events that ends at the release.
class RecordingGesture : public pw::CanvasGesture {
public:
    // Keeps a reference to the log, which has to outlive the gesture.
    explicit RecordingGesture(QStringList& log) : _log(log) {}
    void handleEvent(const pf::InputEvent& event) override {
        _log << QStringLiteral("gesture %1").arg(int(event.type()));
        // Set anew by each event, so it is true just when the latest event was the release of the
        // left button.
        _finished = event.type() == pf::EventType::LeftMouseUp;
    }
    bool isFinished() const override { return _finished; }
    // Only logs; isFinished keeps the answer it had before.
    void cancel() override { _log << QStringLiteral("gesture cancelled"); }

private:
    QStringList& _log;
    bool _finished = false;
};

// Writes "<name> <call>" into a shared log for every call; a press starts a RecordingGesture
// when `startsGestures` is set.
template <class Base> class RecordingToolOf : public Base {
public:
    // The name is owned, the log is borrowed: it has to outlive the tool and any gesture the tool
    // starts.
    RecordingToolOf(QString name, QStringList& log) : _name(std::move(name)), _log(log) {}

    // Neither this call nor updatedRectangle and confirmSelection is logged, so tests that compare
    // the whole log needn't expect them.
    void confirmSelectionSingleClick(pw::ToolCanvas&, pf::Point, unsigned) override {}
    void resetCursorRectsOverlay(kvOverlay& overlay) override {
        // Cursor resets and overlay draws are counted instead of logged, so a repaint doesn't
        // disturb the order of logged calls that a test compares.
        ++cursorResets;
        overlay.addCursorRect(overlay.bounds(), QCursor(Qt::CrossCursor));
    }
    void updatedRectangle(pw::ToolCanvas&) override {}
    void confirmSelection(pw::ToolCanvas&, pf::Rect, unsigned) override {}
    pf::AttributedString startStatusBarMessage() override {
        // Built from the tool's name, so the text tells which tool supplied it: "zoom tool: drag
        // to draw".
        return pf::AttributedString(_name + QStringLiteral(" tool: drag to draw"));
    }
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect, pw::ToolCanvas&) override {
        ++overlayDraws;
        context.setFillColor(pf::Color(1.0f, 0.0f, 0.0f, 1.0f));
        // Paints the fixed mark and ignores the rectangle passed in, so a test can look for red at
        // a known place.
        context.fillRect(overlayMark);
    }
    void changingTool() override { record("changingTool"); }
    void useInputManager(pw::ToolCanvas&) override { record("useInputManager"); }
    void removeTextEditor(pw::ToolCanvas&) override {
        // Logged before the hook runs, so anything the hook writes to the log comes after this
        // entry. The check is needed because calling an empty std::function throws.
        record("removeTextEditor");
        if (onRemoveTextEditor)
            onRemoveTextEditor();
    }
    void flagsChanged(const pf::InputEvent& e, pw::ToolCanvas&) override {
        // The flags are written in base 16 without a prefix: 0x20000 gives "flagsChanged 20000".
        record(QStringLiteral("flagsChanged %1").arg(e.modifierFlags(), 0, 16));
    }
    void keyUp(const pf::InputEvent& e, pw::ToolCanvas&) override {
        record(QStringLiteral("keyUp %1").arg(e.keyCode()));
    }
    void mouseUp(const pf::InputEvent&, pw::ToolCanvas&) override { record("mouseUp"); }
    void mouseDown(const pf::InputEvent& e, pw::ToolCanvas& canvas) override {
        // Logged before the gesture begins, so the press stands ahead of every entry of its
        // gesture. A double click logs "mouseDown 2".
        record(QStringLiteral("mouseDown %1").arg(e.clickCount()));
        if (startsGestures)
            canvas.beginGesture(std::make_unique<RecordingGesture>(_log));
    }
    void mouseMoved(const pf::InputEvent& e, pw::ToolCanvas&) override {
        record(QStringLiteral("mouseMoved %1,%2").arg(e.location().x).arg(e.location().y));
    }
    // One answer for every item, whatever its action; a test switches it through the field.
    bool validateUserInterfaceItem(pf::UserInterfaceItem&) override { return enables; }

    // The single place where the tool's name is put in front, so entries of different tools can be
    // told apart in the shared log.
    void record(const QString& call) { _log << _name + QLatin1Char(' ') + call; }

    bool startsGestures = false;
    bool enables = true;
    std::function<void()> onRemoveTextEditor;
    int overlayDraws = 0;
    int cursorResets = 0;
    pf::Rect overlayMark{10.0f, 10.0f, 4.0f, 4.0f};

private:
    QString _name;
    QStringList& _log;
};

using RecordingTool = RecordingToolOf<plInputManagerProtocol>;

class RecordingShapeTool : public RecordingToolOf<pw::ShapeTool> {
public:
    using RecordingToolOf::RecordingToolOf;
    void setShapeType(int type) override {
        // Keeps the latest type for direct checks, while the log keeps the order of the changes.
        shapeType = type;
        record(QStringLiteral("setShapeType %1").arg(type));
    }
    int shapeType = 0;
};

class RecordingGuideTool : public RecordingToolOf<pw::GuideTool> {
public:
    using RecordingToolOf::RecordingToolOf;
    void dragNewGuide(int orientation, const pf::InputEvent&, pw::ToolCanvas&) override {
        // Logs the orientation alone and starts no gesture, even when startsGestures is set.
        record(QStringLiteral("dragNewGuide %1").arg(orientation));
    }
};

// Eight recording tools named after their places, sharing one log.
inline pw::CanvasToolFactory recordingTools(QStringList& log) {
    // The log is captured by reference and used whenever the factory is called, so it has to
    // outlive both the factory and the tools made by it.
    return [&log](pw::ToolCanvas&) {
        pw::CanvasTools tools;
        tools.selection = std::make_unique<RecordingTool>("selection", log);
        // The shape and guide places need their own classes, as they take calls the other tools
        // don't have: setShapeType and dragNewGuide.
        tools.shape = std::make_unique<RecordingShapeTool>("shape", log);
        tools.text = std::make_unique<RecordingTool>("text", log);
        tools.smoothCurve = std::make_unique<RecordingTool>("smoothCurve", log);
        tools.sketchPolyline = std::make_unique<RecordingTool>("sketchPolyline", log);
        tools.gridOrigin = std::make_unique<RecordingTool>("gridOrigin", log);
        tools.guide = std::make_unique<RecordingGuideTool>("guide", log);
        tools.zoom = std::make_unique<RecordingTool>("zoom", log);
        return tools;
    };
}

// The cast is unchecked. It holds for the six places filled with a plain RecordingTool; the shape
// and guide places hold instances of the template over other bases, which are unrelated classes to
// the cast.
inline RecordingTool& recordingTool(const std::unique_ptr<plInputManagerProtocol>& tool) {
    return static_cast<RecordingTool&>(*tool);
}

} // namespace pwtest

namespace pwtest {

// A canvas pane with recording tools over a fake document, shown (offscreen) and woken as its
// window would wake it; the log starts empty.
struct ShownCanvas {
    // The order of the members matters: the pane's initializer uses the document and the log, so
    // both come before it, and since members are destroyed in reverse they also outlive it.
    FakeDocument document;
    QStringList log;
    pw::CanvasPane pane{document, recordingTools(log)};
    plView& canvas = pane.canvas();

    ShownCanvas() {
        pane.resize(640, 480);
        pane.show();
        // An EXPECT, because the ASSERT macros return from the function and can't be used in a
        // constructor. If the window never appears, the failure is reported and the set-up goes
        // on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
        canvas.awakeFromNib();
        // Handles the events that showing and waking have queued, so their calls reach the log
        // before it is cleared and not in the middle of a test. The document's own log and
        // counters aren't reset.
        QCoreApplication::processEvents();
        log.clear();
    }
    RecordingTool& tool(const std::unique_ptr<plInputManagerProtocol>& slot) const {
        return recordingTool(slot);
    }
    QPoint viewPoint(pf::Point document) const {
        // Goes through the viewport's present transform, so a point has to be converted again
        // after a scroll or zoom.
        const pf::Point p = canvas.viewport().viewportTransform().transformPoint(document);
        // Rounds to the nearest whole pixel, so an event sent there may lie up to half a pixel
        // from the exact point on each axis: 20.4 becomes 20.
        return {int(std::lround(p.x)), int(std::lround(p.y))};
    }
};

} // namespace pwtest
