// ArrangeCommands: the selection aligned, distributed, restacked, flipped and turned, and the
// selection stepped through the stacking order.
#pragma once

#include <QString>

class MyDocument;
class plDatabase;
class plDatabaseManager;

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer as one named step. Main thread only.
class ArrangeCommands {
public:
    explicit ArrangeCommands(MyDocument& document) : _document(document) {}

    // Moves the selection by the key ("LEFT", "CENTERPAGE", "TOPMARGIN", ...): against the first
    // selected element, which stays, or against the page or its margins, which moves all.
    void shapeAlign(const QString& key);
    // Spaces three or more selected elements evenly (0 horizontally, 1 vertically).
    void distribute(int vertically);
    void sendBackward();
    void bringForward();
    void sendToBack();
    void bringToFront();
    void flip(bool vertically);
    // A quarter turn of each selected element about its bounds' centre.
    void rotateQuarter(bool clockwise);
    // Stepping the selection; no undo step.
    void lastObjectBelow();
    void firstObjectAbove();
    void nextObjectBelow();
    void nextObjectAbove();

private:
    void swapElements(int a, int b);
    void selectFoundElement(int index);
    plDatabase& database() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
};

} // namespace pw
