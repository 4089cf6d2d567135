// Cost of painting Snapgrove's photo grid: a 1000 x 800 screenful of cached thumbnails, drawn
// from the memory cache of decoded thumbnails, and cold (read from the disk cache and decoded).
#include "photobrowser/KVCache.h"
#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/PhotoView.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kPhotos = 56; // 8 columns of 7 rows: the screenful

QByteArray thumbnailJpeg(int id) {
    QImage image(100, 75, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(id * 47 % 360, 150, 230));
    painter.fillRect(QRect(50, 0, 50, 75), QColor::fromHsv(id * 47 % 360, 150, 170));
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return data;
}

std::vector<pw::PhotoDictionary> photos() {
    std::vector<pw::PhotoDictionary> list;
    for (int i = 0; i < kPhotos; ++i) {
        const QString id = QString::number(1000 + i);
        list.push_back({{"id", id},
                        {"owner", "12345678@N00"},
                        {"secret", "abc" + id},
                        {"server", "1"},
                        {"title", "Photo " + id},
                        {"originalsecret", "abc" + id},
                        {"originalformat", "jpg"},
                        {"license", "0"}});
    }
    return list;
}

// A disk cache holding every thumbnail of the screenful, and their colours.
struct CachedScreen {
    QTemporaryDir dir;
    KVCache cache{dir.filePath("cache")};
    PhotoColorDb colors;
    QImage target{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

    CachedScreen() {
        for (const pw::PhotoDictionary& photo : photos()) {
            cache.cacheData(thumbnailJpeg(photo.value("id").toInt()), photo.value("id"));
            colors.setPhoto(photo.value("id"), 0.5f, 0.4f, 0.3f);
        }
    }
    // A grid with nothing decoded yet; no service configured, so nothing is ever asked for.
    std::unique_ptr<PhotoView> view() {
        auto view = std::make_unique<PhotoView>(pw::SnapgroveConfiguration{}, cache, &colors);
        view->setImageArray(photos());
        view->setFrameWidth(kWidth);
        return view;
    }
};

void BM_PaintCachedGridFromMemory(benchmark::State& state) {
    CachedScreen screen;
    const auto view = screen.view();
    view->render(&screen.target); // decodes every thumbnail once
    for (auto _ : state)
        view->render(&screen.target);
    state.counters["cells"] = kPhotos;
}
BENCHMARK(BM_PaintCachedGridFromMemory)->Unit(benchmark::kMillisecond);

void BM_PaintCachedGridCold(benchmark::State& state) {
    CachedScreen screen;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = screen.view();
        state.ResumeTiming();
        view->render(&screen.target);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = kPhotos;
}
BENCHMARK(BM_PaintCachedGridCold)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
