// libFuzzer target: element data pasted from the clipboard, which any program may have written,
// either reads back as sound elements or is refused whole; it never crashes or throws.
#include "document/ElementPasteboard.h"

#include "inspector/InspectorArchiveClasses.h"
#include "model/plDatabase.h"
#include "model/plDatabaseElement.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const bool registered = [] {
    pw::inspector::registerArchiveClasses();
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto elements = ElementPasteboard::unarchiveElements(bytes);
    if (!elements)
        return 0;
    for (const auto& element : *elements) {
        // What paste relies on: a drawable element with a style of its own.
        if (!element || plDatabase::isDeletedSlot(*element) || !element->attribute())
            std::abort();
        (void)element->boundsWithExtra();
    }
    return 0;
}
