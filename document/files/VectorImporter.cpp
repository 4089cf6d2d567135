// The process's vector importer.
#include "document/files/VectorImporter.h"

namespace pw {

namespace {

// Owns the process's one importer, empty until set; a pointer from vectorImporter() is good only
// until the next setVectorImporter().
std::unique_ptr<VectorImporter>& installed() {
    static std::unique_ptr<VectorImporter> importer;
    return importer;
}

} // namespace

VectorImporter* vectorImporter() {
    return installed().get();
}

void setVectorImporter(std::unique_ptr<VectorImporter> importer) {
    installed() = std::move(importer);
}

} // namespace pw
