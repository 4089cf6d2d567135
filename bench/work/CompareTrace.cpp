// compare-trace: bench/compare's tracing work, in a program that links only the tracer, as the
// peer's does.
//   one-bit <side> <file.pbm>   write a 1-bit drawing of side x side pixels
//   trace <image> <out.svg>     vectorize the image as the vectorize command does and write
//                               the shapes as SVG
//   layers <image> <folder>     write the layers that trace would trace as 1-bit files, for
//                               the peer to trace the same bitmaps
#include "bench/TracingInputs.h"

#include "import/tracing/ImageTracing.h"
#include "import/tracing/PotraceImageTracer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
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

// "#rrggbb" of a colour.
std::string hexColour(const pf::Color& colour) {
    const auto channel = [](float value) { return int(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(colour.red), channel(colour.green),
                  channel(colour.blue));
    return text;
}

// One layer's outlines as one SVG path element, filled even-odd in its colour: its holes stay
// with their outlines however far apart they are written (the check draws a path longer than
// librsvg reads with Inkscape).
void writePath(std::FILE* svg, const pw::TracedLayer& layer) {
    const std::string head = "<path fill=\"" + hexColour(layer.colour) + "\" fill-rule=\"evenodd\" d=\"";
    std::fputs(head.c_str(), svg);
    pf::Point p[3];
    for (int i = 0; i < layer.path->elementCount(); ++i) {
        switch (layer.path->elementAtIndex(i, p)) {
        case KVMoveToElement:
            std::fprintf(svg, "M%.2f %.2f", p[0].x, p[0].y);
            break;
        case KVLineToElement:
            std::fprintf(svg, "L%.2f %.2f", p[0].x, p[0].y);
            break;
        case KVCurveToElement:
            std::fprintf(svg, "C%.2f %.2f %.2f %.2f %.2f %.2f", p[0].x, p[0].y, p[1].x, p[1].y,
                         p[2].x, p[2].y);
            break;
        case KVClosePathElement:
            std::fputc('Z', svg);
            break;
        }
    }
    std::fputs("\"/>\n", svg);
}

// Traces the image as the vectorize command does and writes the shapes it would make to `out`
// as SVG, a point a pixel, each layer as soon as it is traced, as potrace writes its one.
int trace(const char* path, const char* out) {
    // A 1-bit file stays 1 bit a pixel: the tracer reads it as it is.
    QImage image = readImage(path);
    if (image.isNull())
        return 1;
    std::FILE* svg = std::fopen(out, "w");
    if (!svg)
        return 1;
    const int wide = image.width(), high = image.height();
    std::fprintf(svg,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%dpt\" height=\"%dpt\" "
                 "viewBox=\"0 0 %d %d\">\n<g transform=\"translate(0,%d) scale(1,-1)\">\n",
                 wide, high, wide, high, high);
    size_t shapes = 0;
    // The tracer has the only copy of the image and lets it go before tracing.
    pw::PotraceImageTracer().traceEachLayer(
        std::move(image), 72, 6, 3, 2, [&](const pw::TracedLayer& layer) {
            if (!layer.path || pw::ImageTracer::countsAsWhite(layer.colour))
                return;
            writePath(svg, layer);
            ++shapes;
        });
    std::fputs("</g>\n</svg>\n", svg);
    std::printf("%zu shapes\n", shapes);
    return std::fclose(svg) == 0 ? 0 : 1;
}

// Writes the layers the trace of the image would trace, each as a 1-bit file of the image's
// size, and prints each file's path and colour: the peer traces the same bitmaps.
int layers(const char* path, const char* folder) {
    const QImage image = readImage(path);
    if (image.isNull())
        return 1;
    const auto traced = [](const pf::Color& colour) {
        return !pw::ImageTracer::countsAsWhite(colour);
    };
    std::optional<std::vector<KVImageVectRep>> layers =
        vectorizeToColourWithPrecision(image, 72, 6, 3, 2, traced);
    if (!layers)
        return 1;
    const int wide = image.width(), high = image.height();
    for (const KVImageVectRep& layer : *layers) {
        const pw::TraceBitmap* bitmap = layer.bitmap();
        if (!bitmap)
            continue;
        // Image row y lies on the layer's row H - 2 - y from the bottom, pixel x at x + 2.
        QImage bits(wide, high, QImage::Format_Mono);
        bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        bits.fill(0);
        for (int y = 0; y < high; ++y)
            for (int x = 0; x < wide; ++x)
                if (bitmap->pixel(x + pw::TracingBorder, bitmap->height() - 2 - y))
                    bits.setPixel(x, y, 1);
        const QString file =
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("layer-%1.pbm").arg(layer.pixelValue()));
        if (!bits.save(file, "PBM"))
            return 1;
        std::printf("%s %s\n", qPrintable(file), hexColour(layer.colour()).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string work = argc > 1 ? argv[1] : "";
    if (work == "one-bit" && argc == 4)
        return oneBit(std::atoi(argv[2]), argv[3]);
    if (work == "trace" && argc == 4)
        return trace(argv[2], argv[3]);
    if (work == "layers" && argc == 4)
        return layers(argv[2], argv[3]);
    std::fputs("usage: compare-trace one-bit <side> <file.pbm> | trace <image> <out.svg> | "
               "layers <image> <folder>\n",
               stderr);
    return 2;
}
