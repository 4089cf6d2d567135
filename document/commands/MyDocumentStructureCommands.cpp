// The document's Structure commands: forwards to pw::StructureCommands.
#include "document/MyDocument.h"
#include "document/commands/StructureCommands.h"

#include "platform/commands/UserInterfaceItem.h"

namespace {

// Indexed by the operation number.
constexpr const char* BooleanActions[] = {"unite:", "subtract:", "intersect:", "xor:"};

} // namespace

void MyDocument::registerStructureCommands() {
    // The three grouping actions share makeGroup and differ just in the kind: 0 for a plain group,
    // 1 for a mask, 2 for a compound.
    setActionHandler("group:", [this](const pf::UserInterfaceItem&) { makeGroup(0); });
    setActionHandler("maskGroup:", [this](const pf::UserInterfaceItem&) { makeGroup(1); });
    setActionHandler("compoundGroup:", [this](const pf::UserInterfaceItem&) { makeGroup(2); });
    setActionHandler("ungroup:", [this](const pf::UserInterfaceItem&) { ungroup(); });
    // The bound must match the length of BooleanActions. The operation number is captured by
    // value, so "xor:" calls boolean(3) even though the loop variable is long gone.
    for (int operation = 0; operation < 4; ++operation)
        setActionHandler(BooleanActions[operation],
                         [this, operation](const pf::UserInterfaceItem&) { boolean(operation); });
}

// Static and given just the database, so asking for the order needs no command object.
std::vector<int> MyDocument::selectionInStackingOrder() const {
    return pw::StructureCommands::selectionInStackingOrder(*_database);
}
void MyDocument::makeGroup(int kind) {
    pw::StructureCommands(*this).makeGroup(kind);
}
void MyDocument::ungroup() {
    pw::StructureCommands(*this).ungroup();
}
void MyDocument::boolean(int operation) {
    pw::StructureCommands(*this).boolean(operation);
}
