// The octree colour quantizer: classifying pixels into a tree of colour boxes, merging
// the lightest boxes until the wanted number of colours is left, and giving every pixel
// the index of its colour (with or without error diffusion).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pixels/pixel_types.h"
#include "pixels/progress.h"

namespace glib {

// One colour box. Bytes 0, 1, 2 of mid and sums are blue, green and red.
struct ColourNode {
    ColourNode* parent;        // the root is its own parent
    ColourNode* children[8];   // valid only while the census bit is set
    std::uint8_t id;           // index in the parent
    std::uint8_t level;        // 0 for the root
    std::uint8_t census;       // bit i: child i is part of the tree
    std::uint8_t mid[3];       // midpoint of the box
    std::uint32_t weight;      // pruning measure; after the colour map, the palette index
    std::uint32_t count;       // pixels that ended in this node
    std::uint64_t sums[3];     // byte sums of those pixels
    // The colour map entries of the node's subtree, the node's own last: the map is
    // numbered children before parents, so they are one run.
    std::uint16_t firstEntry;
    std::uint16_t endEntry;
};

// Most nodes the tree holds before its deepest level is merged away.
inline constexpr std::uint32_t kMaxColourNodes = 266817;
inline constexpr std::size_t kColourNodeBlock = 2048;

// The working record of one quantization of a 24- or 32-bit picture.
class ColourTree {
  public:
    // The source rows (24-bit rows of sourceRowBytes, or 32-bit pixels whose alpha is
    // ignored) and the index block the assignment writes (rows padded to 4 bytes when
    // outputAligned is set).
    ColourTree(const std::uint8_t* source, int sourceBits, std::size_t sourceRowBytes, int width,
               int height, std::uint8_t* output, bool outputAligned);
    ColourTree(const ColourTree&) = delete;
    ColourTree& operator=(const ColourTree&) = delete;

    // Depth and shift table for the wanted colours (1 to 256); makes the root. False
    // when the node store cannot grow.
    bool Initialise(int colours);

    // Every pixel into the tree; progress 1 to 31 through the info record (null: no
    // reports). False on a stop or when the node store cannot grow.
    bool Classify(ProgressCallback callback, ProgressInfo* info);

    // Merges the lightest boxes until at most `colours` hold pixels; progress 31 to 101.
    // False on a stop.
    bool Reduce(int colours, ProgressCallback callback, ProgressInfo* info);

    // Builds the colour map into the palette and writes every pixel's index; with
    // dither the errors are diffused in a serpentine. The number of map entries. The
    // palette stays the tree's colour map for NearestIndex.
    int AssignColours(bool dither, RGB32* palette);

    // The map entry for a colour: the closest one below the parent of the deepest node
    // on the colour's path.
    int NearestIndex(const std::uint8_t colour[3]) const {
        return ClosestColour(*Descend(colour).parent, colour);
    }

    // The index of the nearest map entry among the node and its subtree.
    int ClosestColour(const ColourNode& node, const std::uint8_t colour[3]) const;

    // The deepest node on the colour's path that is part of the tree.
    const ColourNode& Descend(const std::uint8_t colour[3]) const;

    // Merges the deepest level below the node into its parents.
    void PruneLevel(ColourNode& node);

    int Depth() const { return depth_; }
    int Shift(int level) const { return shift_[level]; }
    std::uint32_t Leaves() const { return leaves_; }
    std::uint32_t NodeCount() const { return nodeCount_; }
    const ColourNode& Root() const { return *root_; }
    ColourNode& Root() { return *root_; }

  private:
    ColourNode* NewNode();
    void ReduceBelow(ColourNode& node);
    void MergeIntoParent(ColourNode& node);
    void NumberColours(ColourNode& node, RGB32* palette, int& entries);
    void AssignPlain();
    bool AssignDiffused();
    std::uint32_t Distance(const std::uint8_t a[3], const RGB32& entry) const {
        return squares_[a[0] - entry.b + 255] + squares_[a[1] - entry.g + 255] +
               squares_[a[2] - entry.r + 255];
    }
    const std::uint8_t* SourceRow(int y) const { return source_ + sourceRowBytes_ * static_cast<std::size_t>(y); }
    std::uint8_t* OutputRow(int y) const { return output_ + outputRowBytes_ * static_cast<std::size_t>(y); }

    const std::uint8_t* source_;
    int sourceBits_;
    int width_;
    int height_;
    std::uint64_t pixelCount_;
    std::size_t sourceRowBytes_;
    std::uint8_t* output_;
    std::size_t outputRowBytes_;
    const RGB32* map_ = nullptr;   // the colour map while pixels are assigned
    int depth_ = 0;
    int shift_[9] = {};
    std::uint32_t leaves_ = 0;
    std::uint32_t threshold_ = 0;
    std::uint32_t nextThreshold_ = 0;
    std::uint32_t squares_[511];   // j * j for j = -255 to 255
    std::uint32_t nodeCount_ = 0;
    std::vector<std::unique_ptr<ColourNode[]>> blocks_;
    std::size_t usedInBlock_ = kColourNodeBlock;
    ColourNode* root_ = nullptr;
};

// Indices of the dithered assignment keyed by the three bytes / 4: every colour of a
// key gets the index found for the first of them.
class ColourCache {
  public:
    // False when the 64 x 64 x 64 table cannot be had.
    bool Allocate();
    int Lookup(const ColourTree& tree, const std::uint8_t colour[3]) {
        int& cached = indices_[static_cast<std::size_t>(colour[0] >> 2) |
                               static_cast<std::size_t>(colour[1] >> 2) << 6 |
                               static_cast<std::size_t>(colour[2] >> 2) << 12];
        if (cached < 0) cached = tree.NearestIndex(colour);
        return cached;
    }

  private:
    std::unique_ptr<int[]> indices_;
};

}  // namespace glib
