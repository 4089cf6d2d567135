// The text-on-path editor's factory and the model's stand-in for it.
#include "model/database/plTextOnPathEditor.h"

#include "model/elements/plDatabaseShape.h"

namespace {

plTextOnPathEditor::Factory& installedFactory() {
    static plTextOnPathEditor::Factory factory;
    return factory;
}

// Remembers the shape and index it is given, as the real editor does; there is no caret to draw.
class StandInTextOnPathEditor final : public plTextOnPathEditor {
public:
    void activateEditor(std::shared_ptr<plDatabaseElement> element, int elementIndex,
                        CharacterRange range) override {
        if (!element) {
            _element.reset();
            return;
        }
        if (element == _element || !dynamic_cast<plDatabaseShape*>(element.get()))
            return;
        _element = std::move(element);
        _elementIndex = elementIndex;
        _range = range;
    }
    const std::shared_ptr<plDatabaseElement>& element() const override { return _element; }
    void drawTextOnPath() override {}

private:
    std::shared_ptr<plDatabaseElement> _element;
    int _elementIndex = 0;
    CharacterRange _range;
};

} // namespace

plTextOnPathEditor::~plTextOnPathEditor() = default;

std::unique_ptr<plTextOnPathEditor> plTextOnPathEditor::editorWithDatabase(plDatabase& database) {
    if (const Factory& factory = installedFactory()) {
        if (std::unique_ptr<plTextOnPathEditor> editor = factory(database))
            return editor;
    }
    return std::make_unique<StandInTextOnPathEditor>();
}

void plTextOnPathEditor::setFactory(Factory factory) {
    installedFactory() = std::move(factory);
}
