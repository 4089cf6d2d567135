// compare-trace: bench/compare's tracing work, in a program that links only the tracer, as the
// peer's does.
//   one-bit <side> <file.pbm>   write a 1-bit drawing of side x side pixels
//   trace <image> [drawn.png]   vectorize the image as the vectorize command does, and draw
//                               the shapes when asked
#include "bench/TracingInputs.h"

#include "import/tracing/PotraceImageTracer.h"
#include "platform/graphics/BitmapSurface.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

int oneBit(int side, const char* path) {
    const QImage image = pwbench::oneBitImage(side, side).qImage();
    return image.convertToFormat(QImage::Format_Mono).save(QString::fromLocal8Bit(path), "PBM")
               ? 0
               : 1;
}

// The file's type is taken from its name, as a file dialog's filter takes it: guessing from its
// content would load every image plugin Qt has.
QImage readImage(const char* path) {
    const QFileInfo file(QString::fromLocal8Bit(path));
    QImageReader reader(file.filePath(), file.suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// With `drawn`, the traced shapes filled over white are written there as PNG, at the image's
// size, for bench/compare to set beside the peer's drawing of its own trace.
int trace(const char* path, const char* drawn) {
    // A 1-bit file stays 1 bit a pixel: the tracer reads it as it is.
    QImage image = readImage(path);
    if (image.isNull())
        return 1;
    const int wide = image.width(), high = image.height();
    pw::PotraceImageTracer tracer;
    // Without a drawing to make, the tracer has the only copy and lets it go before tracing.
    std::vector<pw::TracedLayer> layers =
        drawn ? tracer.vectorizeToColour(image, 72, 6, 3, 2)
              : tracer.vectorizeToColour(std::move(image), 72, 6, 3, 2);
    size_t shapes = 0;
    for (const pw::TracedLayer& layer : layers)
        shapes += layer.path && !pw::ImageTracer::countsAsWhite(layer.colour);
    std::printf("%zu shapes\n", shapes);
    if (!drawn)
        return 0;
    pf::BitmapSurface surface(wide, high, 72);
    pf::GraphicsContext& context = surface.context();
    context.setFillColor(pf::Color(1, 1, 1));
    context.fillRect(pf::Rect(0, 0, wide, high));
    for (const pw::TracedLayer& layer : layers)
        if (layer.path) {
            context.setFillColor(layer.colour);
            layer.path->fill(context);
        }
    return surface.image().qImage().save(QString::fromLocal8Bit(drawn), "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string work = argc > 1 ? argv[1] : "";
    if (work == "one-bit" && argc == 4)
        return oneBit(std::atoi(argv[2]), argv[3]);
    if (work == "trace" && (argc == 3 || argc == 4))
        return trace(argv[2], argc == 4 ? argv[3] : nullptr);
    std::fputs("usage: compare-trace one-bit <side> <file.pbm> | trace <image> [drawn.png]\n",
               stderr);
    return 2;
}
