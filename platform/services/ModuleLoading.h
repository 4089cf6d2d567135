// Modules and libraries loaded on demand: what a program needs only for some of its work is kept
// out of every start of it.
#pragma once

#include <QByteArray>
#include <QString>

namespace pf {

// The entry `symbol` of the module at `path`, loaded with `binding` (RTLD_NOW or RTLD_LAZY) and
// its symbols kept to itself; null, with the loader's reason in `reason`, when either cannot be
// found. The module stays loaded until the program ends.
void* moduleEntry(const QByteArray& path, const char* symbol, int binding, QByteArray* reason);

// A shared library of the system, opened by its SONAME (known when the program is built) the
// first time one of its functions is needed, and kept open until the program ends. Its functions
// are found by name; a function's type comes from the library's own header:
//     const auto open = PF_LIBRARY_FUNCTION(library, poppler_document_new_from_bytes);
class LibraryOnDemand {
public:
    explicit LibraryOnDemand(const char* soname);

    // Null when the library or the function is missing; complete() then turns false.
    template <typename Function> Function* function(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }
    // True when the library opened and every function asked of it was found.
    bool complete() const { return _reason.isEmpty(); }
    // Why it is not complete: the loader's words for the first thing missing.
    const QByteArray& reason() const { return _reason; }
    // "The <what> library cannot be loaded: <reason>", for the message of the work that needed it.
    QString unavailable(const QString& what) const;

private:
    void* symbol(const char* name);

    void* _library = nullptr;
    QByteArray _reason;
};

} // namespace pf

// The function `name` of `library`, with the type the library's header declares for it.
#define PF_LIBRARY_FUNCTION(library, name) (library).function<decltype(name)>(#name)
