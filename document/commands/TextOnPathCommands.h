// TextOnPathCommands: text on the selected elements' paths added, removed and adjusted.
#pragma once

class MyDocument;

namespace pf {
class AttributedString;
}

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer as one named step. Main thread only.
class TextOnPathCommands {
public:
    explicit TextOnPathCommands(MyDocument& document) : _document(document) {}

    // Each selected element gets the default text on its path (replacing any it had), or
    // loses its text on path; the selection stays.
    void addTextOnPath();
    void removeTextOnPath();
    void moveTextPosition(float position);
    void reverseTextOnPath(bool reverse);
    // Magnitudes below 1 become 0; answers the value stored, for the sender to show.
    float changeBaselineTextOnPath(float offset);
    float changeKernigTextOnPath(float kerning);
    // The element's text on path holds `text`; an index out of range, or an element without a
    // text on path, changes nothing.
    void setTextOnPathForElement(const pf::AttributedString& text, int index);

private:
    MyDocument& _document;
};

} // namespace pw
