// The dash-pattern table and its property-list source.
#include "model/style/dashPatternTable.h"

#include "platform/services/Logging.h"

#include <QFile>

#include <plist/plist.h>

#include <cmath>
#include <memory>

namespace {

// A function-local static is built on first use, so it is ready however early a caller asks. An
// empty vector doubles as the mark for "not filled yet".
std::vector<DashPattern>& table() {
    static std::vector<DashPattern> patterns;
    return patterns;
}

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Accepts real and integer nodes, since a property list may write the same length as 4 or 4.0;
// another node type gives nullopt.
std::optional<float> plistNumber(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_REAL: {
        double value = 0.0;
        plist_get_real_val(node, &value);
        return float(value);
    }
    case PLIST_UINT: {
        // Negative integers come back in two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast to int64_t restores the sign: −3 arrives as 2^64 − 3, which would otherwise
        // become a float near 1.8e19.
        return float(int64_t(value));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

const std::vector<DashPattern>& dashPatternTable() {
    return table();
}

// All or nothing: one malformed entry fails the whole list, so no partly read table can be
// installed.
pf::Result<std::vector<DashPattern>> dashPatternsFromPropertyList(const QByteArray& data) {
    plist_t parsed = nullptr;
    if (!data.isEmpty())
        plist_from_memory(data.constData(), uint32_t(data.size()), &parsed);
    // Takes ownership before the first check, so every return below frees the tree. The nodes
    // fetched later belong to it and are not freed separately.
    const PlistPointer root(parsed);
    if (!root)
        return pf::Failure{QStringLiteral("the dash patterns are not a property list")};
    if (plist_get_node_type(root.get()) != PLIST_ARRAY)
        return pf::Failure{QStringLiteral("the dash patterns are not an array")};

    std::vector<DashPattern> patterns;
    const uint32_t count = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < count; ++i) {
        plist_t entry = plist_array_get_item(root.get(), i);
        if (plist_get_node_type(entry) != PLIST_DICT)
            return pf::Failure{QStringLiteral("dash pattern %1 is not a dictionary").arg(i)};
        // Added before "Segments" is looked up, so an entry without it still takes its place: if
        // entry 1 has none, entry 2 stays at index 2, dash style 4.
        DashPattern& pattern = patterns.emplace_back();
        plist_t segments = plist_dict_get_item(entry, "Segments");
        if (!segments)
            continue;
        if (plist_get_node_type(segments) != PLIST_ARRAY)
            return pf::Failure{
                QStringLiteral("the segments of dash pattern %1 are not an array").arg(i)};
        const uint32_t lengths = plist_array_get_size(segments);
        for (uint32_t j = 0; j < lengths; ++j) {
            const std::optional<float> length = plistNumber(plist_array_get_item(segments, j));
            if (!length)
                return pf::Failure{
                    QStringLiteral("segment %1 of dash pattern %2 is not a number").arg(j).arg(i)};
            // Negative lengths are kept here; isUsableDashPattern is the test that turns them
            // down.
            pattern.push_back(*length);
        }
    }
    return patterns;
}

// An empty `patterns` also returns true but leaves the table empty, so a later fill can still
// succeed.
bool fillDashPatternTable(std::vector<DashPattern> patterns) {
    if (!table().empty())
        return false;
    table() = std::move(patterns);
    return true;
}

bool fillDashPatternTableFromResource() {
    // Tested before the file is opened, so a repeated call neither reads nor parses the resource
    // again.
    if (!table().empty())
        return false;
    QFile file(QString::fromLatin1(DashPatternResource));
    if (!file.open(QIODevice::ReadOnly)) {
        pf::logMessage(QStringLiteral("Cannot read the dash patterns %1").arg(file.fileName()));
        return false;
    }
    pf::Result<std::vector<DashPattern>> patterns = dashPatternsFromPropertyList(file.readAll());
    if (!patterns) {
        pf::logMessage(QStringLiteral("Cannot use the dash patterns %1: %2")
                           .arg(file.fileName(), patterns.error()));
        return false;
    }
    return fillDashPatternTable(std::move(patterns).value());
}

bool isUsableDashPattern(std::span<const float> pattern) {
    double sum = 0.0;
    for (float length : pattern) {
        // The finite test is needed because infinity would pass both the sign test and the sum
        // test.
        if (!std::isfinite(length) || length < 0.0f)
            return false;
        sum += length;
    }
    // {4, 2} sums to 6 and passes; {0, 0} and an empty pattern both sum to 0 and fail.
    return sum > 0.0;
}
