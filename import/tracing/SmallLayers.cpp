// SmallLayers: groups of small layers joined by the distance of their mean colours.
#include "import/tracing/SmallLayers.h"

#include <cmath>
#include <limits>

namespace {

struct Group {
    std::vector<size_t> members;
    double red = 0, green = 0, blue = 0; // pixel-weighted sums
    int64_t pixels = 0;

    double mean(double sum) const { return sum / double(pixels); }
    double distanceTo(const Group& other) const {
        return std::hypot(mean(red) - other.mean(other.red), mean(green) - other.mean(other.green),
                          mean(blue) - other.mean(other.blue));
    }
    void join(Group& other) {
        members.insert(members.end(), other.members.begin(), other.members.end());
        red += other.red, green += other.green, blue += other.blue;
        pixels += other.pixels;
        other = Group{};
    }
};

// Joins the nearest two groups while they are within the gathering distance.
void joinNearest(std::vector<Group>& groups) {
    for (;;) {
        double nearest = std::numeric_limits<double>::infinity();
        size_t into = 0, from = 0;
        for (size_t a = 0; a < groups.size(); ++a)
            for (size_t b = a + 1; b < groups.size(); ++b)
                if (groups[a].pixels > 0 && groups[b].pixels > 0)
                    if (const double d = groups[a].distanceTo(groups[b]); d < nearest)
                        nearest = d, into = a, from = b;
        if (!(nearest <= pw::GatheredColourDistance))
            return;
        groups[into].join(groups[from]);
    }
}

// Makes the group one layer, held by its largest member, in the group's mean colour.
void keepGroup(const Group& group, const std::vector<int64_t>& counts,
               pw::GatheredLayers& gathered) {
    size_t largest = group.members.front();
    for (const size_t member : group.members)
        if (counts[member] > counts[largest] ||
            (counts[member] == counts[largest] && member < largest))
            largest = member;
    for (const size_t member : group.members)
        gathered.target[member] = int(largest);
    gathered.colour[largest] =
        pf::Color(float(group.mean(group.red)), float(group.mean(group.green)),
                  float(group.mean(group.blue)), 1.0f);
    gathered.count[largest] = group.pixels;
    gathered.kept[largest] = true;
}

// Whether a kept layer with pixels has a colour within the gathering distance of the group's.
bool nearAnyKept(const Group& group, const std::vector<int64_t>& counts,
                 const pw::GatheredLayers& gathered) {
    for (size_t layer = 0; layer < counts.size(); ++layer) {
        if (!gathered.kept[layer] || gathered.count[layer] == 0)
            continue;
        const pf::Color& kept = gathered.colour[layer];
        if (std::hypot(group.mean(group.red) - kept.red, group.mean(group.green) - kept.green,
                       group.mean(group.blue) - kept.blue) <= pw::GatheredColourDistance)
            return true;
    }
    return false;
}

} // namespace

namespace pw {

GatheredLayers gatherSmallLayers(const std::vector<int64_t>& counts,
                                 const std::vector<pf::Color>& colours, double threshold) {
    GatheredLayers gathered{std::vector<int>(counts.size(), -1), colours, counts,
                            std::vector<bool>(counts.size(), false)};
    std::vector<Group> groups;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (double(counts[i]) >= threshold) {
            gathered.target[i] = int(i);
            gathered.kept[i] = true;
        } else if (counts[i] > 0) {
            const double n = double(counts[i]);
            groups.push_back(Group{{i}, colours[i].red * n, colours[i].green * n,
                                   colours[i].blue * n, counts[i]});
        }
    }
    joinNearest(groups);
    for (const Group& group : groups)
        if (group.pixels > 0 && double(group.pixels) >= threshold)
            keepGroup(group, counts, gathered);
    // The largest group left out whose colour no kept layer is near: the drawing itself when
    // it is sparse, such as a page of text, of which nothing would show otherwise.
    const Group* unseen = nullptr;
    for (const Group& group : groups) {
        if (group.pixels == 0 || double(group.pixels) >= threshold ||
            (unseen && group.pixels <= unseen->pixels))
            continue;
        if (!nearAnyKept(group, counts, gathered))
            unseen = &group;
    }
    if (unseen)
        keepGroup(*unseen, counts, gathered);
    return gathered;
}

} // namespace pw
