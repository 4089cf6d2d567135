// Speed of the canvas at 1920 x 1080: a full redraw of the drawing (desk, page, margin frame,
// 1,000 or 10,000 stroked and filled shapes through the element database), a redraw of the part
// under one moved element, a scroll, and a repaint of the tool feedback alone over the cached
// drawing, which must not grow with the drawing. The full redraw is compared with a bare cairo
// program drawing the same paths in as many bands (of even rows) on the same threads.
#include "bench/SeededSequence.h"
#include "canvas/CanvasDocument.h"
#include "canvas/WorkerPool.h"
#include "canvas/plView.h"

#include "model/core/ProcessInitialiser.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingPlan.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/UndoManager.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// A page of the view's size holding `count` rectangles, ovals, rounded rectangles, polygons
// and stars, each filled and stroked in its own colours, drawn by the real database.
class BenchDocument : public pw::CanvasDocument {
public:
    explicit BenchDocument(int count) {
        const auto extra = std::make_shared<plElementExtra>();
        pwbench::SeededSequence random(7);
        for (int i = 0; i < count; ++i) {
            const pf::Rect box(random.next(Width - 60), random.next(Height - 60),
                               8 + random.next(50), 8 + random.next(50));
            std::shared_ptr<plDatabaseShape> shape(
                plDatabaseShape::shapeCreate(1 + i % 5, box, nullptr, extra));
            plAttribute& style = *shape->attribute();
            pw::setStyleFillColor(style, {random.next(1), random.next(1), random.next(1), 1});
            pw::setStyleStrokeColor(style, {random.next(1), random.next(1), random.next(1), 1});
            pw::setStyleStrokeWidth(style, 0.5f + random.next(3));
            shape->setPathAttribute();
            _database.appendDbElement(shape);
        }
    }

    bool isTextEditorEnabled() const override { return false; }
    pw::CanvasRuler* horizontalRuler() override { return nullptr; }
    pw::CanvasRuler* verticalRuler() override { return nullptr; }
    bool rulersVisible() const override { return false; }
    void updatedCurrentAttributeForKeyPath(QStringView, const pw::Value&) override {}
    bool keepToolActive() const override { return false; }
    pf::UndoManager& undoManager() override { return _undo; }
    const pw::Observable* documentProperty() const override { return nullptr; }
    pf::Rect documentRect() const override { return {0, 0, float(Width), float(Height)}; }
    pf::Color gridColor() const override { return {0, 0, 0, 0.25f}; }
    pf::Rect documentMargin() const override { return pf::insetRect(documentRect(), 36, 36); }
    bool drawGrid() const override { return false; }
    bool drawOnTop() const override { return false; }
    bool drawMargin() const override { return true; }
    void drawGridInRect(pf::GraphicsContext&, const pf::Rect&) override {}
    void drawGuidesInRect(pf::GraphicsContext&, const pf::Rect&) override {}
    void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>&,
                                const std::shared_ptr<KVColorProfile>&) override {}
    void transformSelection(const pf::AffineTransform&) override {}
    void duplicate() override {}
    void updateCurrentElement() override {}
    pf::Rect databaseBounds() const override { return _database.bounds(); }
    void clearExcludeElementList() override {}
    void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                      const pf::AffineTransform& transform) override {
        _database.drawRectIsPrinting(context, rect, printing, transform);
    }
    std::shared_ptr<const pw::DrawingPlan> planDrawing(const pf::Rect& rect,
                                                       const pf::AffineTransform& transform) override {
        return _database.planScreenDrawing(rect, transform);
    }
    void drawDatabaseEditing(pf::GraphicsContext& context) override {
        _database.drawEditing(context);
    }

    const plDatabase& database() const { return _database; }

private:
    plDatabase _database;
    pf::UndoManager _undo;
};

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_CanvasRedrawBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    pw::initialiseProcess();
    return app;
}

// A canvas of 1920 x 1080 showing the whole page at 100 %, its drawing cached once.
struct BenchCanvas {
    explicit BenchCanvas(int count) : document(count), canvas(document) {
        canvas.resize(Width, Height);
        canvas.awakeFromNib();
        canvas.viewport().setVisibileArea(document.documentRect());
        canvas.render(&target);
    }
    QApplication& app = application(); // before any widget
    BenchDocument document;
    plView canvas;
    QImage target{Width, Height, QImage::Format_ARGB32_Premultiplied};
};

// The same picture as a bare cairo program draws it: the desk, the page, and each shape's path
// (built once) filled and stroked in its colours, in even rows cut into bands drawn at once.
class BareCairoDrawing {
public:
    BareCairoDrawing(const plDatabase& database, const pf::AffineTransform& view)
        : _pixels(size_t(Width) * Height) {
        _view = {view.m11, view.m12, view.m21, view.m22, view.tX, view.tY};
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        for (int i = 0; i < database.count(); ++i) {
            const auto* shape =
                dynamic_cast<const plDatabaseShape*>(database.getElement(i).get());
            if (shape)
                _shapes.push_back(shapeOf(cr, *shape));
        }
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
    }
    ~BareCairoDrawing() {
        for (Shape& shape : _shapes)
            cairo_path_destroy(shape.path);
    }
    BareCairoDrawing(const BareCairoDrawing&) = delete;
    BareCairoDrawing& operator=(const BareCairoDrawing&) = delete;

    void draw(int bands) {
        pw::WorkerPool::run(bands, [&](int band) {
            const int first = Height * band / bands;
            const int last = Height * (band + 1) / bands;
            drawRows(first, last - first);
        });
    }

private:
    struct Shape {
        cairo_path_t* path;
        pf::Color fill, stroke;
        double width;
        double top, bottom; // device rows the shape and its stroke reach
    };

    Shape shapeOf(cairo_t* cr, const plDatabaseShape& shape) const {
        const plAttribute& style = *shape.attribute();
        cairo_new_path(cr);
        const pf::AffineTransform t = shape.transformation();
        cairo_matrix_t element{t.m11, t.m12, t.m21, t.m22, t.tX, t.tY};
        cairo_matrix_t device;
        cairo_matrix_multiply(&device, &element, &_view);
        cairo_set_matrix(cr, &device);
        const pf::PlatformPath path = shape.shapePath().nsbezierPath();
        for (const pf::PathElement& e : path.elements()) {
            const auto& p = e.points;
            switch (e.type) {
            case pf::PathElementType::MoveTo: cairo_move_to(cr, p[0].x, p[0].y); break;
            case pf::PathElementType::LineTo: cairo_line_to(cr, p[0].x, p[0].y); break;
            case pf::PathElementType::CurveTo:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case pf::PathElementType::ClosePath: cairo_close_path(cr); break;
            }
        }
        cairo_identity_matrix(cr);
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        // The paths are kept in device space: so is the pen.
        const double width = pw::styleStroke(style).width * std::hypot(_view.xx, _view.yx);
        return {cairo_copy_path(cr),
                pw::styleFillColor(style),
                pw::styleStrokeColor(style),
                width,
                y0 - width - 2,
                y1 + width + 2};
    }

    void drawRows(int first, int rows) {
        const int stride = Width * 4;
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(_pixels.data()) + size_t(first) * stride,
            CAIRO_FORMAT_ARGB32, Width, rows, stride);
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, 0, -first);
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, Width, Height);
        cairo_fill(cr);
        for (const Shape& shape : _shapes) {
            if (shape.bottom < first || shape.top > first + rows)
                continue;
            cairo_new_path(cr);
            cairo_append_path(cr, shape.path);
            cairo_set_source_rgba(cr, shape.fill.red, shape.fill.green, shape.fill.blue,
                                  shape.fill.alpha);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, shape.width);
            cairo_set_source_rgba(cr, shape.stroke.red, shape.stroke.green, shape.stroke.blue,
                                  shape.stroke.alpha);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    std::vector<uint32_t> _pixels;
    std::vector<Shape> _shapes;
    cairo_matrix_t _view;
};

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The second argument is the threads the drawing may use: 1, or 0 for the machine's cores.
// Each round the bare cairo program draws the same too, untimed by the benchmark; "x_cairo"
// is the canvas's time over its time.
void BM_FullRedraw(benchmark::State& state) {
    BenchCanvas bench(int(state.range(0)));
    if (state.range(1) > 0)
        bench.canvas.setDrawingThreadCount(int(state.range(1)));
    BareCairoDrawing bare(bench.document.database(),
                          bench.canvas.viewport().viewportTransform());
    double canvasSeconds = 0, cairoSeconds = 0;
    for (auto _ : state) {
        canvasSeconds += secondsOf([&] {
            bench.canvas.setNeedsDisplay(true);
            bench.canvas.render(&bench.target);
        });
        benchmark::DoNotOptimize(bench.target.constBits());
        state.PauseTiming();
        cairoSeconds += secondsOf([&] { bare.draw(bench.canvas.mainLayer().lastBandCount()); });
        state.ResumeTiming();
    }
    state.counters["renders"] = double(bench.canvas.mainLayer().renderCount());
    state.counters["bands"] = double(bench.canvas.mainLayer().lastBandCount());
    state.counters["x_cairo"] = canvasSeconds / cairoSeconds;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Wall-clock time: the bands are drawn on several threads.
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the main thread does before the bands of a full redraw start, while the workers wait:
// the plan of the drawing (the elements to draw with their ink bounds and plain drawings) and
// the boxes the bands are cut by.
void BM_PrepareBands(benchmark::State& state) {
    BenchCanvas bench(int(state.range(0)));
    const pf::AffineTransform view = bench.canvas.viewport().viewportTransform();
    const pf::Rect area(0, 0, Width, Height);
    for (auto _ : state) {
        std::shared_ptr<const pw::DrawingPlan> plan = bench.document.planDrawing(area, view);
        std::vector<pf::Rect> drawn = plan->viewBoxes();
        benchmark::DoNotOptimize(drawn.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrepareBands)->Arg(10000)->Unit(benchmark::kMillisecond);

// The drawing under one moved element: a 300 x 200 rectangle rendered again.
void BM_PartialRedraw(benchmark::State& state) {
    BenchCanvas bench(int(state.range(0)));
    if (state.range(1) > 0)
        bench.canvas.setDrawingThreadCount(int(state.range(1)));
    for (auto _ : state) {
        bench.canvas.setNeedsDisplayInRect({800, 400, 300, 200});
        bench.canvas.render(&bench.target);
        benchmark::DoNotOptimize(bench.target.constBits());
    }
    state.counters["renders"] = double(bench.canvas.mainLayer().renderCount());
    state.counters["bands"] = double(bench.canvas.mainLayer().lastBandCount());
}
BENCHMARK(BM_PartialRedraw)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A scroll of 24 pixels, as a wheel step or a hand-tool drag gives: the cached drawing moves
// and only the strip coming into view is rendered.
void BM_ScrollRedraw(benchmark::State& state) {
    BenchCanvas bench(int(state.range(0)));
    float step = 24;
    for (auto _ : state) {
        bench.canvas.viewport().pan({0, step});
        step = -step; // back and forth within the page
        bench.canvas.render(&bench.target);
        benchmark::DoNotOptimize(bench.target.constBits());
    }
    state.counters["renders"] = double(bench.canvas.mainLayer().renderCount());
}
BENCHMARK(BM_ScrollRedraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverlayOnlyRepaint(benchmark::State& state) {
    BenchCanvas bench(int(state.range(0)));
    const int rendersBefore = bench.canvas.mainLayer().renderCount();
    for (auto _ : state) {
        bench.canvas.setNeedsDisplayOverlay(true);
        bench.canvas.render(&bench.target);
        benchmark::DoNotOptimize(bench.target.constBits());
    }
    // Stays 0: the drawing is never rendered again.
    state.counters["drawing renders"] =
        double(bench.canvas.mainLayer().renderCount() - rendersBefore);
}
BENCHMARK(BM_OverlayOnlyRepaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
