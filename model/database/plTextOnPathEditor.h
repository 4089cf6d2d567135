// plTextOnPathEditor: the keyboard editor of the text laid along one shape's outline.
#pragma once

#include <functional>
#include <memory>

class plDatabase;
class plDatabaseElement;

// Each database owns one. The text subsystem, above the model, provides the real editor through
// setFactory at start-up; until then the database gets a stand-in that only remembers which
// element it was given (it has no text to edit).
class plTextOnPathEditor {
public:
    // A range of UTF-16 units of the text.
    struct CharacterRange {
        int location = 0;
        int length = 0;
        friend bool operator==(const CharacterRange&, const CharacterRange&) = default;
    };
    using Factory = std::function<std::unique_ptr<plTextOnPathEditor>(plDatabase&)>;

    virtual ~plTextOnPathEditor();

    // The editor for `database`: the installed factory's, or the stand-in.
    static std::unique_ptr<plTextOnPathEditor> editorWithDatabase(plDatabase& database);
    // Installs the maker of editors; an empty function restores the stand-in.
    static void setFactory(Factory factory);

    // With a shape other than the current one: keeps it and `elementIndex`, and edits its text on
    // path with `range` selected. With nullptr: ends editing and drops the element.
    virtual void activateEditor(std::shared_ptr<plDatabaseElement> element, int elementIndex,
                                CharacterRange range) = 0;
    // The element being edited, or nullptr.
    virtual const std::shared_ptr<plDatabaseElement>& element() const = 0;
    // Draws the editor's marks over the drawing into the current graphics context.
    virtual void drawTextOnPath() = 0;
};
