// KVOctreeQuant: building, merging and reading the colour octree.
#include "import/tracing/KVOctreeQuant.h"

#include "import/tracing/BorderedRows.h"

#include <algorithm>
#include <cassert>

// The bitmap supplies only its size here. The tree stays empty, and lookups give NoIndex, until
// analyse() has run.
KVOctreeQuant::KVOctreeQuant(const pw::SampleBitmap& bitmap, unsigned maxColours,
                             unsigned colourBits)
    : KVColorQuant(bitmap, maxColours, colourBits), m_nOutputMaxColors(unsigned(m_maxColours)) {}

KVOctreeQuant::KVOctreeQuant(const pw::BorderedRows& rows, unsigned maxColours, unsigned colourBits)
    : KVColorQuant(rows, maxColours, colourBits), m_nOutputMaxColors(unsigned(m_maxColours)) {}

KVOctreeQuant::~KVOctreeQuant() {
    deleteTree(m_pTree);
}

// Takes one bit of each channel, the most significant at level 0, as a number 0..7 with red
// highest. For (200, 100, 50) level 0 gives 4 and level 1 gives 6. Levels must stay within 0..7,
// which the limit of 8 colour bits ensures.
int KVOctreeQuant::childNumber(const Samples& rgba, int level) {
    const int shift = 7 - level;
    return int((((rgba[0] >> shift) & 1) << 2) | (((rgba[1] >> shift) & 1) << 1) |
               ((rgba[2] >> shift) & 1));
}

// Only the palette is emptied; the tree stays, so a second call adds its pixels to those already
// counted.
void KVOctreeQuant::analyse(pw::BorderedRows& rows) {
    m_cTable.clear();
    const int wide = std::min(int(m_imageSize.width), rows.pixelsWide());
    const int high = std::min(int(m_imageSize.height), rows.pixelsHigh());
    for (int y = 0; y < high; ++y) {
        const uint8_t* row = rows.row(y);
        for (int x = 0; x < wide; ++x) {
            const uint8_t* p = row + 4 * x;
            addNode(m_pTree, Samples{p[0], p[1], p[2], p[3]}, 0);
            // A pixel adds at most one leaf, but merging a node with a single child does not lower
            // the count, so one merge may not be enough.
            while (m_nLeafCount > unsigned(m_maxColours))
                reduceTree();
        }
    }
}

void KVOctreeQuant::addNode(std::unique_ptr<Node>& slot, const Samples& rgba, int level) {
    // Iterative descent: the recursion of the tree's definition, one level per step.
    std::unique_ptr<Node>* current = &slot;
    for (;;) {
        if (!*current)
            *current = createNodeAtLevel(level);
        Node& node = **current;
        // A merged node is a leaf above the full depth. Later colours on its way stop here and
        // join its sums, so merged branches never grow again.
        if (node.isLeaf) {
            node.pixelCount += 1;
            node.redSum += rgba[0] & 0xFF;
            node.greenSum += rgba[1] & 0xFF;
            node.blueSum += rgba[2] & 0xFF;
            node.alphaSum += rgba[3] & 0xFF;
            return;
        }
        current = &node.child[size_t(childNumber(rgba, level))];
        ++level;
    }
}

std::unique_ptr<KVOctreeQuant::Node> KVOctreeQuant::createNodeAtLevel(int level) {
    auto node = std::make_unique<Node>();
    node->isLeaf = level >= m_nBits;
    if (node->isLeaf) {
        ++m_nLeafCount;
    } else {
        // The list pointers do not own their nodes. They stay valid because nodes live on the heap
        // and leave their list before they can be freed.
        node->nextReducible = m_pReducibleNodes[size_t(level)];
        m_pReducibleNodes[size_t(level)] = node.get();
    }
    return node;
}

void KVOctreeQuant::reduceTree() {
    // Searching from the deepest level guarantees that the children of the node found are all
    // leaves: an inner child would be on a deeper list. Their sums are therefore complete, and
    // freeing them leaves no list pointing at a freed node.
    int level = m_nBits - 1;
    while (level > 0 && !m_pReducibleNodes[size_t(level)])
        --level;
    Node* node = m_pReducibleNodes[size_t(level)];
    assert(node && "more leaves than the maximum means a node can be merged");
    if (!node)
        return;
    m_pReducibleNodes[size_t(level)] = node->nextReducible;
    node->nextReducible = nullptr;

    uint64_t red = 0, green = 0, blue = 0, alpha = 0;
    unsigned children = 0;
    for (std::unique_ptr<Node>& child : node->child) {
        if (!child)
            continue;
        red += child->redSum;
        green += child->greenSum;
        blue += child->blueSum;
        alpha += child->alphaSum;
        node->pixelCount += child->pixelCount;
        child.reset();
        ++children;
    }
    node->redSum = red;
    node->greenSum = green;
    node->blueSum = blue;
    node->alphaSum = alpha;
    node->isLeaf = true;
    // The merged children go and the node itself becomes a leaf: 17 leaves with three children
    // merged leave 15.
    m_nLeafCount = m_nLeafCount - children + 1;
}

// The reducible lists are not updated here, so they must not be used once the tree is gone.
void KVOctreeQuant::deleteTree(std::unique_ptr<Node>& slot) {
    if (!slot)
        return;
    for (std::unique_ptr<Node>& child : slot->child)
        deleteTree(child);
    slot.reset();
}

const std::vector<pf::Color>& KVOctreeQuant::colourTable() {
    if (m_cTable.empty() && m_pTree)
        paletteColour(*m_pTree);
    return m_cTable;
}

void KVOctreeQuant::paletteColour(Node& node) {
    if (node.isLeaf) {
        node.paletteIndex = int32_t(m_cTable.size());
        // Dividing by 255 times the count gives the mean as 0..1: a red sum of 600 over 3 pixels
        // is 600 / 765, the same as 200 / 255. The count is never 0, as a leaf is created for a
        // pixel or merged from leaves that have some.
        const double scale = 255.0 * double(node.pixelCount);
        m_cTable.emplace_back(float(double(node.redSum) / scale),
                              float(double(node.greenSum) / scale),
                              float(double(node.blueSum) / scale), 1.0f);
        return;
    }
    for (std::unique_ptr<Node>& child : node.child)
        if (child)
            paletteColour(*child);
}

unsigned KVOctreeQuant::indexForRGB(const Samples& rgba) {
    // Building the palette is what numbers the leaves, so it has to come before the lookup.
    colourTable();
    return lookUpNode(m_pTree.get(), 0, rgba);
}

unsigned KVOctreeQuant::lookUpNode(const Node* node, int level, const Samples& rgba) {
    while (node && !node->isLeaf) {
        node = node->child[size_t(childNumber(rgba, level))].get();
        ++level;
    }
    if (!node || node->paletteIndex < 0)
        return NoIndex;
    return unsigned(node->paletteIndex);
}
