// libFuzzer target: what a drag over the drawing's window carries, from any program: arbitrary
// bytes under the types the canvas decodes (a browser photo, file URLs, a colour, elements, a
// bitmap). Hovering must end without a crash, and a photo is taken only whole and only from the
// photo service's image host.
#include "document/pasteboard/DropDestination.h"
#include "document/pasteboard/DroppedPhotoDownload.h"
#include "document/pasteboard/ElementPasteboard.h"
#include "model/images/KVImage.h"
#include "photobrowser/PhotoDragPayload.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QMimeData>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The types, in the order the input's parts fill them; a zero byte ends each part.
const char* const kTypes[] = {pw::kPhotoMimeType, "text/uri-list", "application/x-color",
                              ElementPasteboard::MimeType, "image/png", "text/plain"};

const QUrl kImageHost(QStringLiteral("http://127.0.0.1:8080/"));

// A taken photo keeps only checked fields, and its image comes from the host asked for.
void checkPhoto(const QMimeData& data) {
    std::optional<pw::PhotoDictionary> photo = pw::photoFromMimeData(data, kImageHost);
    if (!photo)
        return;
    const QUrl image(photo->take(QStringLiteral("imageUrl")), QUrl::StrictMode);
    if (!image.isValid() || image.host() != kImageHost.host() ||
        image.port(80) != kImageHost.port(80) ||
        (image.scheme() != QLatin1String("http") && image.scheme() != QLatin1String("https")) ||
        pw::checkedPhotoDictionary(*photo) != photo)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startDocumentApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\0');
    QMimeData payload;
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kTypes)); ++i)
        if (!parts[i].isEmpty())
            payload.setData(QString::fromLatin1(kTypes[i]), parts[i]);

    (void)pw::DropDestination::draggingEntered(payload);
    (void)pw::DroppedPhotoDownload::offersPhoto(payload);
    (void)KVImage::canInitWithPasteboard(payload);
    checkPhoto(payload);
    (void)payload.urls();
    if (payload.hasColor())
        (void)payload.colorData();
    return 0;
}
