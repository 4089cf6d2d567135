// KVOctreeQuant: an adaptive palette from an octree of the bitmap's colours, merged down to size.
#pragma once

#include "import/tracing/KVColorQuant.h"

#include <array>
#include <cstdint>
#include <memory>

// Every pixel is added to a tree whose leaves sit at depth m_nBits; whenever the leaves outnumber
// the maximum, the deepest reducible node created last is merged into one leaf. Each leaf is a
// palette colour, the mean of its pixels. Sums are 64-bit, so no pixel count can wrap them.
class KVOctreeQuant : public KVColorQuant {
public:
    // What a lookup answers for a colour that reaches no leaf with a palette index.
    static constexpr unsigned NoIndex = 0x7fffffff;

    KVOctreeQuant(const pw::SampleBitmap& bitmap, unsigned maxColours, unsigned colourBits);
    KVOctreeQuant(const pw::BorderedRows& rows, unsigned maxColours, unsigned colourBits);
    ~KVOctreeQuant() override;

    // The palette index of the colour's leaf; NoIndex when the colour's way through the tree
    // ends before a leaf (a colour the analysis never met, or no analysis at all).
    unsigned indexForRGB(const Samples& rgba) override;
    // The number of leaves: at most the maximum, fewer when the bitmap has fewer colours.
    unsigned numberOfColours() const override { return m_nLeafCount; }
    // One colour per leaf, leaves numbered depth first (children 0..7); built once.
    const std::vector<pf::Color>& colourTable() override;
    // Adds every pixel of the stored size (transparent ones too), row by row from the top,
    // merging after each pixel while the leaves outnumber the maximum. Empties the palette.
    void analyse(pw::BorderedRows& rows) override;
    using KVColorQuant::analyse;

private:
    struct Node {
        bool isLeaf = false;
        uint64_t pixelCount = 0;
        uint64_t redSum = 0;
        uint64_t greenSum = 0;
        uint64_t blueSum = 0;
        uint64_t alphaSum = 0;
        std::array<std::unique_ptr<Node>, 8> child;
        Node* nextReducible = nullptr; // next node of its level's reducible list
        int32_t paletteIndex = -1;     // -1 until the palette is built
    };
    static constexpr int Levels = 9;

    void addNode(std::unique_ptr<Node>& slot, const Samples& rgba, int level);
    std::unique_ptr<Node> createNodeAtLevel(int level);
    void reduceTree();
    static void deleteTree(std::unique_ptr<Node>& slot);
    void paletteColour(Node& node);
    static unsigned lookUpNode(const Node* node, int level, const Samples& rgba);
    static int childNumber(const Samples& rgba, int level);

    std::unique_ptr<Node> m_pTree;
    unsigned m_nLeafCount = 0;
    std::array<Node*, Levels> m_pReducibleNodes{}; // heads, most recently created first
    unsigned m_nOutputMaxColors = 0;
};
