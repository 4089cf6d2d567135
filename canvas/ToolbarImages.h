// The toolbar's images by file name, drawn in code.
#pragma once

#include <QImage>
#include <QString>

namespace pw {

// A new image for a toolbar or menu resource name ("ShapeStar.tif", "ButtonDelayArrow.tif");
// a null image for a name that has none. Tool images are 28 x 28 pixels; the family buttons'
// background "ButtonDelayArrow.tif" is 36 x 36 with the arrow mark in its lower right corner;
// the inspector strip's "background.tif" is 8 x 25, made to be stretched.
QImage toolbarImage(const QString& fileName);

} // namespace pw
