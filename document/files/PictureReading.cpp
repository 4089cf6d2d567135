// Reading outside data as a picture, behind the progress dialog, with what went wrong told.
#include "document/files/PictureReading.h"

#include "document/files/ImportAlerts.h"
#include "document/files/ImportProgress.h"
#include "model/images/KVImage.h"

namespace pw {

std::shared_ptr<KVImage> readPicture(QWidget* window, const QString& title, const QString& name,
                                     const std::function<std::shared_ptr<KVImage>(QString* error)>& read) {
    QString error;
    std::shared_ptr<KVImage> image;
    {
        const ImportProgress progress(window);
        image = read(&error);
    }
    if (!image)
        ImportAlerts::cannotOpenAlert(title, error);
    else if (!image->drawingProblem().isEmpty())
        ImportAlerts::alert(title, ImportAlerts::pictureProblemMessage(name, image->drawingProblem()));
    return image;
}

} // namespace pw
