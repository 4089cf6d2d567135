// libFuzzer target: element data pasted from the clipboard, which any program may have written,
// either reads back as sound elements or is refused whole; it never crashes or throws.
#include "document/pasteboard/ElementPasteboard.h"

#include "inspector/InspectorArchiveClasses.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"

#include "tests/fuzz/FuzzApplication.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const bool registered = [] {
    pw::inspector::registerArchiveClasses();
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

// What paste relies on: a drawable element with a style of its own, and groups of such.
bool isSound(const plDatabaseElement* element) {
    if (!element || pw::isDeletedSlot(*element) || !element->attribute())
        return false;
    const auto* group = dynamic_cast<const plDatabaseGroup*>(element);
    if (!group)
        return true;
    const plDatabaseGroup::Members& members = group->elementsInGroup();
    return !members.empty() && std::all_of(members.begin(), members.end(), [](const auto& member) {
        return isSound(member.get());
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto elements = ElementPasteboard::unarchiveElements(bytes);
    if (!elements)
        return 0;
    std::vector<std::shared_ptr<const plDatabaseElement>> pasted;
    for (const auto& element : *elements) {
        if (!isSound(element.get()))
            std::abort();
        (void)element->boundsWithExtra();
        pasted.push_back(element);
    }
    // What was pasted can be copied again.
    const auto again =
        ElementPasteboard::unarchiveElements(ElementPasteboard::archiveElements(pasted));
    if (!again || again->size() != pasted.size())
        std::abort();
    return 0;
}
