// A real canvas with the text-on-path editor installed, shapes with text on their paths, and
// clicks, keys and commands sent as the user sends them.
#pragma once

#include "tests/document/RealCanvasFixture.h"

#include "document/text/TextOnPathDocumentLink.h"

#include "text/TextOnPath.h"
#include "text/TextOnPathEditor.h"
#include "text/TextServicesInstallation.h"

#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plTextOnPathEditor.h"

#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"

namespace pwtest {

inline pf::TextAttributes dejaVuSans(double size) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = size;
    return attributes;
}

class TextOnPathCanvasTest : public RealCanvasTest {
protected:
    void SetUp() override {
        pw::installTextServices();
        // Before the document makes its database, which makes its editor.
        pw::TextOnPathDocumentLink::installEditorFactory();
        RealCanvasTest::SetUp();
    }
    void TearDown() override { plTextOnPathEditor::setFactory({}); }

    pf::UndoManager& undo() { return document->undoManager(); }
    pw::TextOnPathEditor* editor() { return document->textOnPathEditor(); }

    // Appends a shape of `path` (document coordinates) with a 2-point stroke, selects nothing and
    // forgets the undo steps.
    int addPath(const KVBezierPath& path) {
        std::shared_ptr<plAttribute> style = document->defaultAttribute();
        pw::setStyleDashStyle(*style, pw::StyleCode::DashSolid);
        pw::setStyleStrokeWidth(*style, 2);
        document->appendElement(plDatabaseShape::shapeCreateWithKVBezierPath(path, style));
        return startClean();
    }
    int addOval(pf::Rect rect) {
        std::shared_ptr<plAttribute> style = document->defaultAttribute();
        pw::setStyleDashStyle(*style, pw::StyleCode::DashSolid);
        document->appendElement(plDatabaseShape::shapeCreate(
            plDatabaseShape::ShapeOval, rect, style, document->sharedElementExtra()));
        return startClean();
    }
    // Gives the element a text on path in DejaVu Sans 24 at `position`, without an undo step.
    void putText(int index, const QString& text, float position = 0.0f) {
        const std::shared_ptr<plDatabaseElement>& element = pw::elementAt(database(), index);
        std::shared_ptr<plAttribute> style = pw::copyOfStyle(*element->attribute());
        pw::setStyleTextOnPath(*style, pw::TextOnPath::textOnPathWithString(
                                           pf::AttributedString(text, dejaVuSans(24)), position));
        element->setAttribute(style);
        canvas().setNeedsDisplay(true);
        (void)canvas().grab(); // lays the text out for the hit tests
    }
    pw::TextOnPath* textOnPath(int index) {
        return dynamic_cast<pw::TextOnPath*>(
            pw::styleTextOnPath(*pw::elementAt(database(), index)->attribute()).get());
    }
    QString text(int index) {
        pw::TextOnPath* onPath = textOnPath(index);
        return onPath ? onPath->textStorage().string() : QString();
    }

    // A click far in time from the last one, so that it counts as a single click; a double
    // click's second press comes right after the first.
    void singleClick(pf::Point at) { clickAt(at, _time += 10000); }
    void doubleClick(pf::Point at) {
        singleClick(at);
        clickAt(at, _time += 50);
    }
    // One event-loop turn per key, as a person types: each key ends its own undo group.
    void typeText(const QString& typed) {
        for (QChar c : typed) {
            QTest::keyClicks(&canvas(), QString(c));
            settle();
        }
    }
    bool send(const char* action) {
        const bool sent = document->commandRouter().sendAction(pf::UserInterfaceItem(action));
        settle();
        return sent;
    }

private:
    int startClean() {
        settle();
        document->setSelectedElements({});
        undo().removeAllActions();
        return int(pw::elementCount(database())) - 1;
    }
    void clickAt(pf::Point at, quint64 time) {
        const QPointF p = viewPoint(at);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const bool press = type == QEvent::MouseButtonPress;
            QMouseEvent event(type, p, p, canvas().mapToGlobal(p), Qt::LeftButton,
                              press ? Qt::LeftButton : Qt::NoButton, {});
            event.setTimestamp(time);
            QCoreApplication::sendEvent(&canvas(), &event);
            settle();
        }
    }

    quint64 _time = 100000;
};

} // namespace pwtest
