// Keyed archives of 100,000 small objects: encoding, decoding and the archive size.
#include "platform/CodingRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <benchmark/benchmark.h>

namespace {

// About the size of a layer or a shape-parameter record.
struct Small : pf::Coding {
    float width = 0;
    int32_t identifier = 0;
    bool visible = true;
    pf::Point origin;
    QString name;

    Small() = default;
    explicit Small(pf::KeyedUnarchiver& coder)
        : width(coder.decodeFloatForKey("Width", 1.0f)),
          identifier(coder.decodeInt32ForKey("Identifier")),
          visible(coder.decodeBoolForKey("Visible")), origin(coder.decodePointForKey("Origin")),
          name(coder.decodeStringForKey("Name")) {}

    std::string_view archiveClassName() const override { return "Small"; }

    void encodeWithCoder(pf::KeyedArchiver& coder) const override {
        coder.encodeFloat(width, "Width");
        coder.encodeInt32(identifier, "Identifier");
        coder.encodeBool(visible, "Visible");
        coder.encodePoint(origin, "Origin");
        coder.encodeString(name, "Name");
    }
};

constexpr int kObjectCount = 100000;

std::vector<std::shared_ptr<Small>> makeObjects() {
    std::vector<std::shared_ptr<Small>> objects;
    objects.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i) {
        auto object = std::make_shared<Small>();
        object->width = float(i) * 0.25f;
        object->identifier = i;
        object->origin = {float(i % 100), float(i / 100)};
        object->name = QStringLiteral("Layer %1").arg(i % 50);
        objects.push_back(std::move(object));
    }
    return objects;
}

QByteArray encode(const std::vector<std::shared_ptr<Small>>& objects) {
    pf::KeyedArchiver archiver;
    archiver.encodeArray(objects, "root");
    return archiver.encodedData();
}

void BM_Encode100kSmallObjects(benchmark::State& state) {
    const auto objects = makeObjects();
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray data = encode(objects);
        bytes = size_t(data.size());
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["archive_bytes"] = double(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_Encode100kSmallObjects)->Unit(benchmark::kMillisecond);

void BM_Decode100kSmallObjects(benchmark::State& state) {
    pf::CodingRegistry::registerClass<Small>("Small");
    const QByteArray data = encode(makeObjects());
    for (auto _ : state) {
        pf::KeyedUnarchiver coder(data);
        const auto objects = coder.decodeArrayOfClass<Small>("root");
        if (objects.size() != size_t(kObjectCount))
            state.SkipWithError("wrong object count");
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_Decode100kSmallObjects)->Unit(benchmark::kMillisecond);

} // namespace
