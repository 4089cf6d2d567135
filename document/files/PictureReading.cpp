// Reading outside data as a picture, behind the progress dialog, with what went wrong told.
#include "document/files/PictureReading.h"

#include "document/files/ImportAlerts.h"
#include "document/files/ImportProgress.h"
#include "model/images/KVImage.h"

namespace pw {

std::shared_ptr<KVImage>
readPicture(QWidget* window, const QString& title, const QString& name,
            const std::function<pf::Result<std::shared_ptr<KVImage>>()>& read) {
    const pf::Result<std::shared_ptr<KVImage>> image = [&] {
        const ImportProgress progress(window);
        return read();
    }();
    if (!image) {
        ImportAlerts::cannotOpenAlert(title, image.error());
        return nullptr;
    }
    if (!image.value()->drawingProblem().isEmpty())
        ImportAlerts::alert(
            title, ImportAlerts::pictureProblemMessage(name, image.value()->drawingProblem()));
    return image.value();
}

} // namespace pw
