// PictureReading: outside data (a file, the pasteboard, a drop) turned into a picture the way
// Import places one.
#pragma once

#include "platform/services/Result.h"

#include <QString>

#include <functional>
#include <memory>

class KVImage;
class QWidget;

namespace pw {

// Runs `read` behind the import's progress dialog over `window`, so that the window keeps
// painting while ghostscript or the import program works and the dialog's Cancel stops them;
// then tells the user, under `title`, why no picture came of it, or why the picture shows as a
// crossed box (`name`: the file's path, or empty for data without one). The picture, or nullptr.
std::shared_ptr<KVImage>
readPicture(QWidget* window, const QString& title, const QString& name,
            const std::function<pf::Result<std::shared_ptr<KVImage>>()>& read);

} // namespace pw
