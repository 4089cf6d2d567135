// Peak memory of importing a large SVG illustration: 2,200 soft blobs, half with radial
// gradients of three stops (one see-through), half with two-stop linear gradients, about
// 1.2 MB of SVG; with argument 1 two blobs in three are also see-through and every blob has a
// see-through stroke (1.4 MB). Its own program, so that the process's peak belongs to this one
// import; the import program's peak is its children's. The SVG is written beside the program's
// working folder as "svg-import-gradients.svg" (or "svg-import-see-through.svg") so that other
// programs can be measured on it. A process's peak only grows: run one argument at a time
// (--benchmark_filter=BM_PeakMemoryOfALargeSvgImport/1), and one case at a time: a child's peak
// is the largest of every child the program has run.
#include "bench/BenchApplication.h"
#include "import/conversion/plPDFImport.h"
#include "import/svg/KVSvgToPdf.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <random>

#include <sys/resource.h>

namespace {

constexpr int Blobs = 2200;
constexpr double Width = 1200, Height = 900;

double peakMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QString colour(std::mt19937& random) {
    return QStringLiteral("#%1").arg(random() & 0xffffff, 6, 16, QChar('0'));
}

// A closed shape of eight curves round (cx, cy), its radius varying about r.
QString blob(std::mt19937& random, double cx, double cy, double r) {
    std::uniform_real_distribution<double> wobble(0.7, 1.2);
    const auto point = [&](double radius, double angle) {
        return QStringLiteral("%1 %2 ").arg(cx + radius * std::cos(angle), 0, 'f', 2)
            .arg(cy + radius * std::sin(angle), 0, 'f', 2);
    };
    QString data = QStringLiteral("M") + point(r, 0);
    for (int i = 1; i <= 8; ++i) {
        const double from = M_PI / 4 * (i - 1), to = M_PI / 4 * i;
        const double end = i == 8 ? r : r * wobble(random);
        data += QStringLiteral("C") + point(r, from + 0.3) + point(end, to - 0.3) + point(end, to);
    }
    return data + QStringLiteral("Z");
}

QByteArray illustration(bool seeThrough) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> opacity(0.3, 0.9), width(0.5, 4);
    std::uniform_real_distribution<double> x(0, Width), y(0, Height), radius(8, 60);
    QString defs, shapes;
    for (int i = 0; i < Blobs; ++i) {
        if (i % 2 == 0)
            defs += QStringLiteral("<radialGradient id=\"g%1\" cx=\"0.4\" cy=\"0.4\" r=\"0.6\">"
                                   "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"0.5\" "
                                   "stop-color=\"%3\" stop-opacity=\"0.8\"/><stop offset=\"1\" "
                                   "stop-color=\"%4\"/></radialGradient>\n")
                        .arg(i)
                        .arg(colour(random), colour(random), colour(random));
        else
            defs += QStringLiteral("<linearGradient id=\"g%1\" x1=\"0\" y1=\"0\" x2=\"1\" "
                                   "y2=\"1\"><stop offset=\"0\" stop-color=\"%2\"/><stop "
                                   "offset=\"1\" stop-color=\"%3\"/></linearGradient>\n")
                        .arg(i)
                        .arg(colour(random), colour(random));
        const double cx = x(random), cy = y(random);
        QString style;
        if (seeThrough && i % 3 != 0)
            style += QStringLiteral(" fill-opacity=\"%1\"").arg(opacity(random), 0, 'f', 2);
        if (seeThrough)
            style += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-opacity=\"%3\"")
                         .arg(colour(random))
                         .arg(width(random), 0, 'f', 1)
                         .arg(opacity(random), 0, 'f', 2);
        shapes += QStringLiteral("<path d=\"%1\" fill=\"url(#g%2)\"%3/>\n")
                      .arg(blob(random, cx, cy, radius(random)))
                      .arg(i)
                      .arg(style);
    }
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\">\n<defs>\n%3</defs>\n%4</svg>\n")
        .arg(Width)
        .arg(Height)
        .arg(defs, shapes)
        .toUtf8();
}

void BM_PeakMemoryOfALargeSvgImport(benchmark::State& state) {
    // The page chooser is made with widgets.
    pwbench::ensureApplication<QApplication>();
    const bool seeThrough = state.range(0) != 0;
    const QByteArray svg = illustration(seeThrough);
    QFile file(seeThrough ? QStringLiteral("svg-import-see-through.svg")
                          : QStringLiteral("svg-import-gradients.svg"));
    if (file.open(QIODevice::WriteOnly))
        file.write(svg);
    const double before = peakMiB(RUSAGE_SELF);
    size_t elements = 0;
    for (auto _ : state) {
        plPDFImport import;
        if (!import.setData(svg, QStringLiteral("svg")) || !import.parse()) {
            state.SkipWithError("the import failed");
            return;
        }
        elements = import.databaseElements().size();
    }
    state.counters["svgMiB"] = double(svg.size()) / (1024.0 * 1024.0);
    state.counters["elements"] = double(elements);
    state.counters["peakMiB"] = peakMiB(RUSAGE_SELF);
    state.counters["peakAboveStartMiB"] = peakMiB(RUSAGE_SELF) - before;
    // The import program: librsvg's page, then the page's scan.
    state.counters["childPeakMiB"] = peakMiB(RUSAGE_CHILDREN);
}
// The about screen Debian's inkscape package installs (1.1 MB: 341 filters, 2,500 gradients),
// where it is installed: its filters come out of librsvg as 54 pictures under soft masks, which
// the import program reads and sends back.
void BM_PeakMemoryOfTheAboutScreenImport(benchmark::State& state) {
    pwbench::ensureApplication<QApplication>();
    const QString path = QStringLiteral("/usr/share/inkscape/screens/about.svg");
    if (!QFile::exists(path)) {
        state.SkipWithError("no /usr/share/inkscape/screens/about.svg (apt-get install inkscape)");
        return;
    }
    const double before = peakMiB(RUSAGE_SELF);
    size_t elements = 0;
    for (auto _ : state) {
        plPDFImport import;
        if (!import.setFileToParse(path) || !import.parse()) {
            state.SkipWithError("the import failed");
            return;
        }
        elements = import.databaseElements().size();
    }
    state.counters["elements"] = double(elements);
    state.counters["peakAboveStartMiB"] = peakMiB(RUSAGE_SELF) - before;
    // The larger of the import program's two runs: librsvg's page, then the page's scan.
    state.counters["childPeakMiB"] = peakMiB(RUSAGE_CHILDREN);
}
// The same screen's conversion alone: the import program drawing it with librsvg into a PDF
// page, whose peak was the largest of the import's processes. Drawn whole on one page, cairo
// held a raw copy of every filter result until the page ended: 219 MiB; drawn a top-level
// layer a page and the pages stacked, 136 MiB. Without transparent huge pages the child peaks
// at 86-93 MiB but takes two to four times as long (ten times the page faults, as the
// filters' images are made and dropped one after the other), so they stay on.
void BM_PeakMemoryOfTheAboutScreenConversion(benchmark::State& state) {
    pwbench::ensureApplication<QApplication>();
    const QString path = QStringLiteral("/usr/share/inkscape/screens/about.svg");
    if (!QFile::exists(path)) {
        state.SkipWithError("no /usr/share/inkscape/screens/about.svg (apt-get install inkscape)");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = KVSvgToPdf::convertSVGFiletoPDF(path, 1400);
        if (!pdf) {
            state.SkipWithError("the conversion failed");
            return;
        }
        bytes = pdf->size();
    }
    state.counters["pdfMiB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["childPeakMiB"] = peakMiB(RUSAGE_CHILDREN);
}
BENCHMARK(BM_PeakMemoryOfTheAboutScreenConversion)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PeakMemoryOfTheAboutScreenImport)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PeakMemoryOfALargeSvgImport)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
