// Modules and libraries loaded on demand.
#include "platform/services/ModuleLoading.h"

#include <dlfcn.h>

namespace pf {

namespace {

// Opens shared objects with dlopen, finds names in them with dlsym and keeps the loader's words
// when either fails. dlerror reports the latest error and clears it, so it is read right after the
// call that failed. No handle is closed here, which keeps the entries found valid.
QByteArray loaderReason(const char* fallback) {
    const char* error = dlerror();
    return error ? QByteArray(error) : QByteArray(fallback);
}

} // namespace

void* moduleEntry(const QByteArray& path, const char* symbol, int binding, QByteArray* reason) {
    void* module = dlopen(path.constData(), binding | RTLD_LOCAL);
    void* entry = module ? dlsym(module, symbol) : nullptr;
    if (!entry)
        *reason = loaderReason(path.constData());
    return entry;
}

LibraryOnDemand::LibraryOnDemand(const char* soname)
    : _library(dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {
    if (!_library)
        _reason = loaderReason(soname);
}

QString LibraryOnDemand::unavailable(const QString& what) const {
    return QStringLiteral("The %1 library cannot be loaded: %2")
        .arg(what, QString::fromLocal8Bit(_reason));
}

void* LibraryOnDemand::symbol(const char* name) {
    if (!_library)
        return nullptr;
    void* found = dlsym(_library, name);
    // Only the first failure is kept, so a later one does not hide it.
    if (!found && _reason.isEmpty())
        _reason = loaderReason(name);
    return found;
}

} // namespace pf
