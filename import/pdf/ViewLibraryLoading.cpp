// The import program's view library drawing: its module loaded when first needed.
#include "import/pdf/ViewLibraryDrawing.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <future>

#include <dlfcn.h>

namespace pw {

namespace {

// What a module that cannot be loaded draws: nothing.
const ViewLibraryDrawing& drawingNothing() {
    static const ViewLibraryDrawing nothing{
        [](const QByteArray&) { return PdfFileFacts(); },
        [](const QByteArray&, int, const std::function<bool(pf::Size)>&) {
            return std::optional<QByteArray>();
        },
        [](const QByteArray&, int, int) { return QByteArray(); },
        [](const QByteArray&, const QString&, int) { return std::optional<QByteArray>(); }};
    return nothing;
}

const ViewLibraryDrawing* loaded(const QByteArray& path) {
    // Bound now, so that the loading in the background leaves no work for the first drawing.
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    using Entry = const ViewLibraryDrawing* (*)();
    const auto entry =
        module ? reinterpret_cast<Entry>(dlsym(module, "plotwrightViewLibraryDrawing")) : nullptr;
    if (!entry) {
        const char* reason = dlerror();
        std::fprintf(stderr, "plotwright-import: %s\n", reason ? reason : path.constData());
        return &drawingNothing();
    }
    return entry(); // the module stays loaded until the program ends
}

std::shared_future<const ViewLibraryDrawing*>& loading() {
    static std::shared_future<const ViewLibraryDrawing*> future;
    return future;
}

} // namespace

void prepareViewLibraryDrawing() {
    if (loading().valid())
        return;
    const QByteArray path =
        QFile::encodeName(QCoreApplication::applicationDirPath()) + "/plotwright-import-drawing.so";
    loading() = std::async(std::launch::async, loaded, path).share();
}

const ViewLibraryDrawing& viewLibraryDrawing() {
    prepareViewLibraryDrawing();
    return *loading().get();
}

} // namespace pw
