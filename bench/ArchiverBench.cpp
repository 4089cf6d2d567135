// Keyed archives of 100,000 small objects: encoding, decoding and the archive size, beside
// libplist building and reading the same property list.
#include "bench/PageFaults.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/GeometryText.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdlib>

namespace {

// About the size of a layer or a shape-parameter record.
struct Small : pf::Coding {
    float width = 0;
    int32_t identifier = 0;
    bool visible = true;
    pf::Point origin;
    QString name;

    Small() = default;
    // Reads the keys encodeWithCoder writes, so a key renamed in one must be renamed in the other.
    // BM_LibplistDecodeSameArchive looks up four of them by the same spelling.
    explicit Small(pf::KeyedUnarchiver& coder)
        : width(coder.decodeFloatForKey("Width", 1.0f)),
          identifier(coder.decodeInt32ForKey("Identifier")),
          visible(coder.decodeBoolForKey("Visible")), origin(coder.decodePointForKey("Origin")),
          name(coder.decodeStringForKey("Name")) {}

    // Must equal the name that BM_Decode100kSmallObjects passes to registerClass. The view points
    // at a string literal, so it stays valid after the call.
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

// The values depend on the index alone, so every benchmark works on the same data. Object 12345
// gets width 3086.25, origin (45, 123) and the name "Layer 45"; visible keeps its default, true.
std::vector<std::shared_ptr<Small>> makeObjects() {
    std::vector<std::shared_ptr<Small>> objects;
    objects.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i) {
        auto object = std::make_shared<Small>();
        object->width = float(i) * 0.25f;
        object->identifier = i;
        object->origin = {float(i % 100), float(i / 100)};
        // Only 50 different names occur, each on 2,000 objects, but every call builds its own
        // string, so equal names do not start out as one shared string.
        object->name = QStringLiteral("Layer %1").arg(i % 50);
        objects.push_back(std::move(object));
    }
    return objects;
}

// A new archiver for each call, so nothing carries over from one iteration to the next. The key
// "root" is the one the decoding benchmark asks for.
QByteArray encode(const std::vector<std::shared_ptr<Small>>& objects) {
    pf::KeyedArchiver archiver;
    archiver.encodeArray(objects, "root");
    return archiver.encodedData();
}

void BM_Encode100kSmallObjects(benchmark::State& state) {
    const auto objects = makeObjects();
    size_t bytes = 0;
    // Read after makeObjects, so the faults of building the objects stay out of the counter.
    const long faults = pwbench::minorPageFaults();
    for (auto _ : state) {
        const QByteArray data = encode(objects);
        // Overwritten each time, not summed: the counter reports the size of one archive.
        bytes = size_t(data.size());
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["page faults"] = pwbench::pageFaultsSince(faults);
    state.counters["archive_bytes"] = double(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_Encode100kSmallObjects)->Unit(benchmark::kMillisecond);

void BM_Decode100kSmallObjects(benchmark::State& state) {
    // Registered before the loop, so that the class name is known when the first archive is
    // decoded and registration is not timed.
    pf::CodingRegistry::registerClass<Small>("Small");
    // The archive is made once, outside the timing; each iteration opens it with a new unarchiver.
    const QByteArray data = encode(makeObjects());
    const long faults = pwbench::minorPageFaults();
    for (auto _ : state) {
        pf::KeyedUnarchiver coder(data);
        const auto objects = coder.decodeArrayOfClass<Small>("root");
        if (objects.size() != size_t(kObjectCount))
            state.SkipWithError("wrong object count");
        benchmark::DoNotOptimize(objects.data());
    }
    state.counters["page faults"] = pwbench::pageFaultsSince(faults);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_Decode100kSmallObjects)->Unit(benchmark::kMillisecond);

// The peer: the same property list built as libplist nodes and written by libplist.
void BM_LibplistEncodeSameGraph(benchmark::State& state) {
    const auto objects = makeObjects();
    for (auto _ : state) {
        // Setting or appending a node hands it to its container, so the single plist_free of the
        // root releases the whole tree. Building, writing and freeing are all timed.
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(root, "$version", plist_new_uint(100000));
        plist_t list = plist_new_array();
        plist_array_append_item(list, plist_new_string("$null"));
        for (const auto& object : objects) {
            plist_t dict = plist_new_dict();
            plist_dict_set_item(dict, "$class", plist_new_uid(1));
            plist_dict_set_item(dict, "Width", plist_new_real(object->width));
            // Identifiers run from 0 to 99,999, so the unsigned conversion keeps their value.
            plist_dict_set_item(dict, "Identifier", plist_new_uint(uint64_t(object->identifier)));
            plist_dict_set_item(dict, "Visible", plist_new_bool(object->visible));
            plist_dict_set_item(dict, "Origin",
                                plist_new_string(pf::stringFromPoint(object->origin).c_str()));
            plist_dict_set_item(dict, "Name", plist_new_uid(2));
            plist_array_append_item(list, dict);
        }
        plist_dict_set_item(root, "$objects", list);
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &bytes, &length);
        benchmark::DoNotOptimize(bytes);
        // The buffer is libplist's own allocation, separate from the tree, and has to be released
        // apart from it.
        plist_to_bin_free(bytes);
        plist_free(root);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_LibplistEncodeSameGraph)->Unit(benchmark::kMillisecond);

// The peer reading our archive: parse, then visit every object's keys (arrays by iterator, as
// libplist's indexed access is linear per call).
void BM_LibplistDecodeSameArchive(benchmark::State& state) {
    const QByteArray data = encode(makeObjects());
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
        plist_t list = plist_dict_get_item(root, "$objects");
        plist_array_iter iter = nullptr;
        // The iterator is allocated for the caller, hence the std::free after the walk. The items
        // it yields still belong to the tree and must not be freed.
        plist_array_new_iter(list, &iter);
        double sum = 0;
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(list, iter, &item);
            if (!item)
                break;
            // The object list also holds entries that are not dictionaries, such as strings.
            if (plist_get_node_type(item) != PLIST_DICT)
                continue;
            // Declared anew for each item, so a value that is not filled in counts as 0 instead of
            // repeating the previous item's.
            double width = 0;
            plist_get_real_val(plist_dict_get_item(item, "Width"), &width);
            uint64_t identifier = 0;
            plist_get_uint_val(plist_dict_get_item(item, "Identifier"), &identifier);
            uint8_t visible = 0;
            plist_get_bool_val(plist_dict_get_item(item, "Visible"), &visible);
            uint64_t length = 0;
            // Gives a pointer into the node without copying the text; only the length is used.
            plist_get_string_ptr(plist_dict_get_item(item, "Origin"), &length);
            // Uses every value read, so the lookups cannot be dropped as dead code. Width 3086.25,
            // identifier 12345 and visible 1 add 15432.25 plus the length of the origin's text.
            sum += width + double(identifier) + visible + double(length);
        }
        std::free(iter);
        benchmark::DoNotOptimize(sum);
        plist_free(root);
    }
    // Counts the encoded objects, not the entries of the list walked, so the rate compares
    // directly with BM_Decode100kSmallObjects.
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_LibplistDecodeSameArchive)->Unit(benchmark::kMillisecond);

} // namespace
