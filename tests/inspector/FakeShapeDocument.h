// A document stand-in for the shape parameter panel: one selected shape, its parameters, and
// an edit layer that applies each change to the shape undoably through a real undo manager.
#pragma once

#include "document/panels/ShapeParameterEditing.h"
#include "model/core/Observer.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "platform/services/UndoManager.h"

#include <algorithm>
#include <memory>

namespace pwtest {

class FakeShapeDocument : public pw::ShapeParameterEditing, private pw::Observer {
public:
    FakeShapeDocument() { observe(true); }
    ~FakeShapeDocument() override { observe(false); }

    plElementExtra& shapeParameters() override { return _parameters; }
    void beginParameterDrag() override {
        ++drags;
        undoManager.beginUndoGrouping();
    }
    void endParameterDrag() override { undoManager.endUndoGrouping(); }

    // Selects `shape` as the document does: its parameters are copied into the document's,
    // with the largest radius half the shape's smaller side, without an edit.
    void select(std::shared_ptr<plDatabaseShape> shape) {
        selected = std::move(shape);
        observe(false);
        selected->elementExtra()->copyInto(_parameters);
        const pf::Rect bounds = selected->bounds();
        _parameters.setRoundRectMaxRadius(std::min(bounds.size.width, bounds.size.height) / 2);
        observe(true);
    }

    pf::UndoManager undoManager;
    std::shared_ptr<plDatabaseShape> selected;
    int drags = 0;

private:
    void observe(bool on) {
        for (const QString& key : _parameters.keyPaths()) {
            if (on)
                _parameters.addObserver(this, key, 0, nullptr);
            else
                _parameters.removeObserver(this, key);
        }
    }

    // The edit layer's changeElementExtra: the shape takes a copy, the inverse puts the old
    // parameters back (and selecting again shows them).
    void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change&, void*) override {
        if (selected)
            changeElementExtra(selected, _parameters.copy());
    }

    void changeElementExtra(const std::shared_ptr<plDatabaseShape>& shape,
                            std::shared_ptr<plElementExtra> extra) {
        std::shared_ptr<plElementExtra> old = shape->elementExtra()->copy();
        undoManager.registerUndoWithTarget(shape.get(), [this, shape, old] {
            changeElementExtra(shape, old);
            select(shape);
        });
        shape->setElementExtra(extra);
    }

    plElementExtra _parameters;
};

} // namespace pwtest
