// Importing a large page made by cairo (filled and stroked paths, text, images): the scan in the
// import process and the conversion into elements. The page is written beside the program's
// working folder as "vector-import-large-page.pdf" so other importers can be timed on it. Also
// one page of a small file of several pages, chosen as soon as the page chooser shows it: the
// import program's start, the page's image and the scan, as File › Import waits for them; and
// an SVG illustration of gradient shapes, through both children of the import program.
#include "import/conversion/plPDFImport.h"
#include "import/pdf/KVPDFParserPanels.h"

#include "bench/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <optional>
#include <random>

#include <sys/resource.h>

namespace {

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// `paths` filled and stroked triangles, a line of text every 200 paths and an image every 2000,
// from one seed.
QByteArray largePage(int paths) {
    QByteArray pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
    cairo_t* painter = cairo_create(picture);
    cairo_set_source_rgb(painter, 0.2, 0.6, 0.9);
    cairo_paint(painter);
    cairo_destroy(painter);
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (int i = 0; i < paths; ++i) {
        const double x = unit(random) * 600, y = unit(random) * 780;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 8 * unit(random), y + 8 * unit(random));
        cairo_line_to(cr, x - 8 * unit(random), y + 8 * unit(random));
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, unit(random), unit(random), unit(random));
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        if (i % 200 == 0) {
            cairo_move_to(cr, x, y);
            cairo_set_font_size(cr, 6 + 10 * unit(random));
            cairo_show_text(cr, "Imported text");
        }
        if (i % 2000 == 0) {
            cairo_set_source_surface(cr, picture, x, y);
            cairo_paint(cr);
        }
    }
    cairo_surface_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

void BM_ImportLargePage(benchmark::State& state) {
    const QByteArray pdf = largePage(int(state.range(0)));
    QFile file(QStringLiteral("vector-import-large-page.pdf"));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
    size_t elements = 0, problems = 0;
    for (auto _ : state) {
        plPDFImport import;
        if (!import.setData(pdf, QStringLiteral("pdf")) || !import.parse()) {
            state.SkipWithError("the import failed");
            break;
        }
        elements = import.databaseElements().size();
        problems = size_t(import.parser()->errors().size());
    }
    state.counters["elements"] = double(elements);
    // 0 when the whole page came in.
    state.counters["problems"] = double(problems);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportLargePage)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
// `shapes` ovals and rounded boxes as the compare script's drawing has them: see-through fills,
// dashed strokes, every fifth filled with a gradient clipped to its shape, each in its own
// saved state, from one seed. Each shape is some three records, saved states included.
QByteArray largeDrawing(int shapes) {
    QByteArray pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 612, 792);
    cairo_t* cr = cairo_create(surface);
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double dashes[] = {6, 2};
    for (int i = 0; i < shapes; ++i) {
        const double x = unit(random) * 580, y = unit(random) * 760;
        const double width = 4 + 20 * unit(random), height = 4 + 20 * unit(random);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        if (i % 2 == 0) {
            cairo_scale(cr, width / 2, height / 2);
            cairo_arc(cr, 1, 1, 1, 0, 2 * M_PI);
            cairo_identity_matrix(cr);
        } else {
            cairo_rectangle(cr, 0, 0, width, height);
        }
        if (i % 5 == 0) {
            cairo_pattern_t* gradient = cairo_pattern_create_linear(x, y, x + width, y + height);
            cairo_pattern_add_color_stop_rgba(gradient, 0, unit(random), 0.4, 0.2, 0.8);
            cairo_pattern_add_color_stop_rgba(gradient, 1, 0.1, unit(random), 0.9, 0.8);
            cairo_set_source(cr, gradient);
            cairo_pattern_destroy(gradient);
        } else {
            cairo_set_source_rgba(cr, unit(random), unit(random), unit(random), 0.7);
        }
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, unit(random), unit(random), unit(random));
        cairo_set_line_width(cr, 0.5 + 2 * unit(random));
        cairo_set_dash(cr, dashes, i % 3 == 0 ? 2 : 0, 0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

// The peak resident size of the import of `pdf`'s page, above what the process held before
// it, and the import program's peak: the reply's records held beside the elements made of
// them, and the program's pictures; in the import program, the records it codes as the scan
// makes them and the reply made of them.
void measureImportPeaks(benchmark::State& state, const QByteArray& pdf) {
    const std::optional<double> start = pwbench::startPeakKiB(state);
    if (!start)
        return;
    size_t elements = 0;
    for (auto _ : state) {
        plPDFImport import;
        if (!import.setData(pdf, QStringLiteral("pdf")) || !import.parse()) {
            state.SkipWithError("the import failed");
            return;
        }
        elements = import.databaseElements().size();
    }
    state.counters["elements"] = double(elements);
    state.counters["peakAboveStartMiB"] = (pwbench::statusKiB("VmHWM") - *start) / 1024.0;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["childPeakMiB"] = double(children.ru_maxrss) / 1024.0;
}

// A page of `paths` triangles.
void BM_PeakMemoryOfALargePageImport(benchmark::State& state) {
    measureImportPeaks(state, largePage(int(state.range(0))));
}
BENCHMARK(BM_PeakMemoryOfALargePageImport)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A drawing of `shapes` shapes. Run it alone (--benchmark_filter): the child's peak is the
// largest of all the process's children. With the records coded as the scan makes them, the
// child's peak went from 905 to 734 MiB, the triangles' above from 328 to 220 MiB.
void BM_PeakMemoryOfALargeDrawingImport(benchmark::State& state) {
    measureImportPeaks(state, largeDrawing(int(state.range(0))));
}
BENCHMARK(BM_PeakMemoryOfALargeDrawingImport)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 100,000 filled and stroked triangles: 200,550 records, past what a count of 200,000 records
// once let in.
BENCHMARK(BM_ImportLargePage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The conversion alone, of a page read once.
void BM_ConvertLargePage(benchmark::State& state) {
    plPDFImport import;
    if (!import.setData(largePage(int(state.range(0))), QStringLiteral("pdf")) || !import.parse()) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(import.databaseElements().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertLargePage)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// An illustration of `blobs` soft shapes of eight curves, half filled with three-stop radial
// gradients (one stop see-through), half with two-stop linear ones, from one seed, as SVG.
QByteArray gradientIllustration(int blobs) {
    std::mt19937 random(20261214);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto colour = [&random] {
        return QStringLiteral("#%1").arg(uint(random() & 0xffffff), 6, 16, QLatin1Char('0'));
    };
    QString defs, shapes;
    for (int i = 0; i < blobs; ++i) {
        if (i % 2 == 0)
            defs += QStringLiteral("<radialGradient id=\"g%1\" cx=\"0.4\" cy=\"0.4\" r=\"0.6\">"
                                   "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"0.5\" "
                                   "stop-color=\"%3\" stop-opacity=\"0.8\"/><stop offset=\"1\" "
                                   "stop-color=\"%4\"/></radialGradient>\n")
                        .arg(i)
                        .arg(colour(), colour(), colour());
        else
            defs += QStringLiteral("<linearGradient id=\"g%1\" x1=\"0\" y1=\"0\" x2=\"1\" "
                                   "y2=\"1\"><stop offset=\"0\" stop-color=\"%2\"/><stop "
                                   "offset=\"1\" stop-color=\"%3\"/></linearGradient>\n")
                        .arg(i)
                        .arg(colour(), colour());
        const double cx = uniform(0, 1200), cy = uniform(0, 900), r = uniform(8, 60);
        const auto point = [&](double radius, double angle) {
            return QStringLiteral("%1 %2 ")
                .arg(cx + radius * std::cos(angle), 0, 'f', 2)
                .arg(cy + radius * std::sin(angle), 0, 'f', 2);
        };
        QString data = 'M' + point(r, 0);
        for (int k = 1; k <= 8; ++k) {
            const double start = M_PI / 4 * (k - 1), end = M_PI / 4 * k;
            const double far = k == 8 ? r : r * uniform(0.7, 1.2);
            data += 'C' + point(r, start + 0.3) + point(far, end - 0.3) + point(far, end);
        }
        shapes += QStringLiteral("<path d=\"%1Z\" fill=\"url(#g%2)\"/>\n").arg(data).arg(i);
    }
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200pt\" "
                          "height=\"900pt\" viewBox=\"0 0 1200 900\">\n<defs>\n%1</defs>\n%2"
                          "</svg>\n")
        .arg(defs, shapes)
        .toUtf8();
}

// An SVG illustration of `blobs` gradient shapes from its data to its elements: the SVG drawn
// into a PDF by the import program, the PDF's page scanned by the import session, its records
// read back and made into elements.
void BM_ImportGradientIllustration(benchmark::State& state) {
    const QByteArray svg = gradientIllustration(int(state.range(0)));
    size_t elements = 0;
    for (auto _ : state) {
        plPDFImport import;
        if (!import.setData(svg, QStringLiteral("svg")) || !import.parse()) {
            state.SkipWithError("the import failed");
            break;
        }
        elements = import.databaseElements().size();
    }
    state.counters["elements"] = double(elements);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportGradientIllustration)->Arg(2200)->Unit(benchmark::kMillisecond)->Iterations(10);

// `pages` pages of a few labelled shapes each.
QByteArray pagesOfShapes(int pages) {
    QByteArray pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (int page = 0; page < pages; ++page) {
        for (int i = 0; i < 20; ++i) {
            cairo_rectangle(cr, 40 + 25 * i, 60 + 30 * i, 60, 40);
            cairo_set_source_rgb(cr, 0.05 * i, 0.3, 0.8 - 0.03 * i);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            cairo_move_to(cr, 40 + 25 * i, 120 + 30 * i);
            cairo_set_font_size(cr, 10);
            cairo_show_text(cr, "A labelled shape");
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

void BM_ImportChosenPage(benchmark::State& state) {
    const QByteArray pdf = pagesOfShapes(8);
    size_t elements = 0;
    for (auto _ : state) {
        QTimer::singleShot(0, [] { KVPDFParserPanels::sharedParserPanels().import(); });
        plPDFImport import;
        if (!import.setData(pdf, QStringLiteral("pdf")) || !import.parse()) {
            state.SkipWithError("the import failed");
            break;
        }
        elements = import.databaseElements().size();
    }
    state.counters["elements"] = double(elements);
}
BENCHMARK(BM_ImportChosenPage)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
