// The drawing fixtures' database drawing and test picture, kept here so that their tests see the
// database and the pictures only where they use them.
#include "tests/model/DrawingFixtures.h"

#include "model/database/DrawingAccess.h"
#include "model/images/KVImage.h"

namespace pwtest {

void Page::draw(plDatabase& database, bool printing) {
    pw::drawDrawing(database, context(), pf::Rect(0, 0, float(_width), float(_height)), printing,
                    pf::AffineTransform());
}

std::shared_ptr<KVImage> testPicture() {
    QImage pixels(40, 20, QImage::Format_ARGB32);
    for (int v = 0; v < 20; ++v)
        for (int u = 0; u < 40; ++u) {
            const Rgba c = pictureColor(u, v);
            pixels.setPixel(u, v, qRgb(c.r, c.g, c.b));
        }
    return KVImage::imageWithNSImage(pf::Image(pixels));
}

} // namespace pwtest
