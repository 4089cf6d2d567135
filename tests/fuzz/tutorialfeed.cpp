// libFuzzer target: the tutorial feed as any server may send it. Reading the newest item's date
// ends without a crash, fetches nothing, and a date it gives is a valid one.
#include "document/window/plApplicationController.h"

#include "tests/fuzz/FuzzApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray feed(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QDateTime> newest = plApplicationController::newestTutorialDate(feed);
    if (newest && !newest->isValid())
        std::abort();
    return 0;
}
