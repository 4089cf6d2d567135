// The import program's view library drawing: its module loaded when first needed.
#include "import/pdf/ViewLibraryDrawing.h"

#include <QFile>
#include <QFileInfo>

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
        [](const QByteArray&, int, int) { return QImage(); },
        [](const QByteArray&, const QString&, int) { return std::optional<QByteArray>(); }};
    return nothing;
}

// `binding`: RTLD_NOW in the background, so that the first drawing finds everything bound;
// RTLD_LAZY when a drawing waits, which then binds only what it calls.
const ViewLibraryDrawing* loaded(int binding) {
    // Beside the program, found without QCoreApplication: a session has none yet at first.
    const QByteArray path =
        QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()) +
        "/plotwright-import-drawing.so";
    void* module = dlopen(path.constData(), binding | RTLD_LOCAL);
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
    if (!loading().valid())
        loading() = std::async(std::launch::async, loaded, RTLD_NOW).share();
}

const ViewLibraryDrawing& viewLibraryDrawing() {
    if (!loading().valid()) {
        std::promise<const ViewLibraryDrawing*> now;
        now.set_value(loaded(RTLD_LAZY));
        loading() = now.get_future().share();
    }
    return *loading().get();
}

} // namespace pw
