// libFuzzer target: arbitrary bytes as a group pool reply of the photo service. Reading must end
// without a crash or a hang, in time linear in the reply, and keep its own promises: a reply
// that is not ok has no photos, and no more photos are kept than asked for.
#include "photobrowser/GroupPoolReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr int maxPhotos = 3;
    const pw::GroupPoolReply reply = pw::parseGroupPoolReply(bytes, maxPhotos);
    if (int(reply.photos.size()) > maxPhotos || (!reply.ok && !reply.photos.empty()))
        std::abort();
    return 0;
}
