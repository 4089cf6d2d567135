// Modules loaded on demand.
#include "platform/services/ModuleLoading.h"

#include <dlfcn.h>

namespace pf {

void* moduleEntry(const QByteArray& path, const char* symbol, int binding, QByteArray* reason) {
    void* module = dlopen(path.constData(), binding | RTLD_LOCAL);
    void* entry = module ? dlsym(module, symbol) : nullptr;
    if (!entry) {
        const char* error = dlerror();
        *reason = error ? QByteArray(error) : path;
    }
    return entry;
}

} // namespace pf
