// The glyphs of a laid-out line with their clusters, found through Qt's public glyph runs.
#include "text/ShapedLine.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>
#include <numeric>
#include <unordered_map>

namespace pw {

namespace {

// Qt answers the glyphs of a character range only as glyph runs: the glyphs of a cluster come
// back for any of its characters (the first glyph of a ligature for each of its characters, a
// base letter for its first character and the letter with its marks for the last). Glyphs and
// characters that come back together belong to one cluster, so the clusters are the connected
// groups of that relation.
class Clusters {
public:
    explicit Clusters(int count) : _parent(size_t(count)) {
        std::iota(_parent.begin(), _parent.end(), 0);
    }
    int find(int node) {
        while (_parent[size_t(node)] != node) {
            _parent[size_t(node)] = _parent[size_t(_parent[size_t(node)])];
            node = _parent[size_t(node)];
        }
        return node;
    }
    void unite(int a, int b) { _parent[size_t(find(a))] = find(b); }

private:
    std::vector<int> _parent;
};

// The same glyph in the line's runs and in a character's runs: Qt sums the same advances to
// place it in both, so the positions agree but for rounding.
bool samePlace(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3;
}

std::vector<ShapedGlyph> glyphsOfLine(const QTextLine& line) {
    std::vector<ShapedGlyph> glyphs;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            glyphs.push_back({run.rawFont(), indexes[i], positions[i], {}, {}});
    }
    return glyphs;
}

std::vector<CaretStop> caretStops(const QTextLayout& layout, const QTextLine& line, int first,
                                  int last, int blockPosition) {
    std::vector<CaretStop> stops;
    for (int at = first; at <= last + 1; ++at)
        if (layout.isValidCursorPosition(at))
            stops.push_back({blockPosition + at, line.cursorToX(at)});
    return stops;
}

} // namespace

std::vector<ShapedGlyph> shapedGlyphs(const ContainerTextLayout& laidOut,
                                      const ContainerTextLayout::Line& placed) {
    const QTextLayout& layout = *placed.block.layout();
    const int blockPosition = placed.block.position();
    const QTextLine line = layout.lineAt(placed.lineNumber);
    std::vector<ShapedGlyph> glyphs = glyphsOfLine(line);
    const int glyphCount = int(glyphs.size());
    const int from = line.textStart();
    const int length = line.textLength();
    std::unordered_multimap<quint32, int> byIndex;
    for (int g = 0; g < glyphCount; ++g)
        byIndex.emplace(glyphs[size_t(g)].glyphIndex, g);

    // Nodes: the glyphs [0, glyphCount), then the line's characters.
    Clusters clusters(glyphCount + length);
    for (int c = 0; c < length; ++c)
        for (const QGlyphRun& run : line.glyphRuns(from + c, 1)) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                const auto [begin, end] = byIndex.equal_range(indexes[i]);
                for (auto g = begin; g != end; ++g)
                    if (glyphs[size_t(g->second)].font == run.rawFont() &&
                        samePlace(glyphs[size_t(g->second)].position, positions[i]))
                        clusters.unite(g->second, glyphCount + c);
            }
        }

    // Each cluster's first and last character, then its caret stops once.
    std::unordered_map<int, std::pair<int, int>> span;
    for (int c = 0; c < length; ++c) {
        const auto [it, added] = span.try_emplace(clusters.find(glyphCount + c), c, c);
        if (!added)
            it->second.second = c;
    }
    std::unordered_map<int, std::vector<CaretStop>> stops;
    for (int g = 0; g < glyphCount; ++g) {
        const int root = clusters.find(g);
        const auto found = span.find(root);
        ShapedGlyph& glyph = glyphs[size_t(g)];
        if (found == span.end()) {
            // No character claimed it: it covers none and takes no caret.
            glyph.characters = {blockPosition + from, 0};
            continue;
        }
        const auto [first, last] = found->second;
        glyph.characters = {blockPosition + from + first, last - first + 1};
        auto [cached, added] = stops.try_emplace(root);
        if (added)
            cached->second = caretStops(layout, line, from + first, from + last, blockPosition);
        glyph.carets = cached->second;
    }
    // Qt's layout units to points.
    for (ShapedGlyph& glyph : glyphs) {
        glyph.font = laidOut.fontInPoints(glyph.font);
        glyph.position = laidOut.toPoints(glyph.position);
        for (CaretStop& stop : glyph.carets)
            stop.x /= laidOut.unitsPerPoint();
    }
    return glyphs;
}

} // namespace pw
