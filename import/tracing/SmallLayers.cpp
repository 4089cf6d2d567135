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

} // namespace

namespace pw {

GatheredLayers gatherSmallLayers(const std::vector<int64_t>& counts,
                                 const std::vector<pf::Color>& colours, double threshold) {
    GatheredLayers gathered{std::vector<int>(counts.size(), -1), colours, counts};
    std::vector<Group> groups;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (double(counts[i]) >= threshold) {
            gathered.target[i] = int(i);
        } else if (counts[i] > 0) {
            const double n = double(counts[i]);
            groups.push_back(Group{{i}, colours[i].red * n, colours[i].green * n,
                                   colours[i].blue * n, counts[i]});
        }
    }
    joinNearest(groups);
    for (const Group& group : groups) {
        if (group.pixels == 0 || double(group.pixels) < threshold)
            continue;
        size_t largest = group.members.front();
        for (const size_t member : group.members)
            if (counts[member] > counts[largest] ||
                (counts[member] == counts[largest] && member < largest))
                largest = member;
        for (const size_t member : group.members)
            gathered.target[member] = int(largest);
        gathered.colour[largest] = pf::Color(float(group.mean(group.red)),
                                             float(group.mean(group.green)),
                                             float(group.mean(group.blue)), 1.0f);
        gathered.count[largest] = group.pixels;
    }
    return gathered;
}

} // namespace pw
