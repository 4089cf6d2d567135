// compare-trace: bench/compare's tracing work, in a program that links only the tracer, as the
// peer's does.
//   one-bit <side> <file.pbm>   write a 1-bit drawing of side x side pixels
//   trace <image>               vectorize the image as the vectorize command does
#include "bench/TracingInputs.h"

#include "import/tracing/PotraceImageTracer.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>
#include <string>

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

int trace(const char* path) {
    // A 1-bit file stays 1 bit a pixel: the tracer reads it as it is.
    const QImage image = readImage(path);
    if (image.isNull())
        return 1;
    pw::PotraceImageTracer tracer;
    size_t shapes = 0;
    for (const pw::TracedLayer& layer : tracer.vectorizeToColour(image, 72, 6, 3, 2))
        shapes += layer.path && !pw::ImageTracer::countsAsWhite(layer.colour);
    std::printf("%zu shapes\n", shapes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string work = argc > 1 ? argv[1] : "";
    if (work == "one-bit" && argc == 4)
        return oneBit(std::atoi(argv[2]), argv[3]);
    if (work == "trace" && argc == 3)
        return trace(argv[2]);
    std::fputs("usage: compare-trace one-bit <side> <file.pbm> | trace <image>\n", stderr);
    return 2;
}
