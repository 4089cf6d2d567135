// StructureCommands: plain, mask and compound groups of the selection, ungrouping, and the polygon
// booleans of the first selected element with the others.
#pragma once

#include <vector>

class MyDocument;
class plDatabase;
class plDatabaseManager;

namespace pw {

enum class BooleanOutcome;

// Acts on one document, which outlives the command; the command may be made for one call.
// Every change goes through the document's edit layer as one named step. Main thread only.
class StructureCommands {
public:
    explicit StructureCommands(MyDocument& document) : _document(document) {}

    // 0 plain, 1 mask, 2 compound group of two or more selected elements, in stacking order.
    void makeGroup(int kind);
    void ungroup();
    // 0 unite, 1 subtract, 2 intersect, 3 exclusive or of the first selected element with the
    // others; when no outline results nothing changes and the status line says why.
    void boolean(int operation);
    // The selected live elements bottom layer first, then by index (a group's member order).
    static std::vector<int> selectionInStackingOrder(const plDatabase& database);

private:
    void sayWhyBooleanMadeNothing(int operation, BooleanOutcome outcome);
    plDatabase& database() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
};

} // namespace pw
