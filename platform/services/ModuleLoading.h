// Modules loaded on demand: libraries a program needs only for some of its work, kept out of
// every start of it.
#pragma once

#include <QByteArray>

namespace pf {

// The entry `symbol` of the module at `path`, loaded with `binding` (RTLD_NOW or RTLD_LAZY) and
// its symbols kept to itself; null, with the loader's reason in `reason`, when either cannot be
// found. The module stays loaded until the program ends.
void* moduleEntry(const QByteArray& path, const char* symbol, int binding, QByteArray* reason);

} // namespace pf
