// The import program's drawing with the view library and with librsvg: each module loaded when
// first needed.
#include "import/pdf/ViewLibraryDrawing.h"

#include "platform/services/ModuleLoading.h"
#include "platform/services/WorkerThreads.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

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
        [](const QByteArray&, int, int) { return QImage(); }};
    return nothing;
}

// The entry `name` of the module `file` beside the program, loaded with `binding`; null, with a
// message on the standard error, when either cannot be found. The module stays loaded until the
// program ends.
void* moduleEntry(const char* file, const char* name, int binding) {
    // Beside the program, found without QCoreApplication: a session has none yet at first.
    const QByteArray path =
        QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()) + '/' + file;
    QByteArray reason;
    void* entry = pf::moduleEntry(path, name, binding, &reason);
    if (!entry)
        std::fprintf(stderr, "plotwright-import: %s\n", reason.constData());
    return entry;
}

// `binding`: RTLD_NOW in the background, so that the first drawing finds everything bound;
// RTLD_LAZY when a drawing waits, which then binds only what it calls.
const ViewLibraryDrawing* loaded(int binding) {
    using Entry = const ViewLibraryDrawing* (*)();
    const auto entry = reinterpret_cast<Entry>(
        moduleEntry("plotwright-import-drawing.so", "plotwrightViewLibraryDrawing", binding));
    return entry ? entry() : &drawingNothing();
}

pf::WorkerResult<const ViewLibraryDrawing*>& loading() {
    static pf::WorkerResult<const ViewLibraryDrawing*> result;
    return result;
}

} // namespace

void prepareViewLibraryDrawing() {
    if (!loading().valid())
        loading() = pf::WorkerThreads::background().run([] { return loaded(RTLD_NOW); });
}

const ViewLibraryDrawing& viewLibraryDrawing() {
    if (!loading().valid())
        loading() = pf::WorkerResult<const ViewLibraryDrawing*>::ready(loaded(RTLD_LAZY));
    return *loading().get();
}

std::optional<QByteArray> svgPdfDrawing(const QByteArray& svg, const QString& baseFile, int size) {
    using Entry = SvgPdfDrawing (*)();
    static const SvgPdfDrawing drawing = [] {
        const auto entry = reinterpret_cast<Entry>(
            moduleEntry("plotwright-import-svg.so", "plotwrightSvgPdfDrawing", RTLD_LAZY));
        return entry ? entry() : nullptr;
    }();
    return drawing ? drawing(svg, baseFile, size) : std::nullopt;
}

} // namespace pw
