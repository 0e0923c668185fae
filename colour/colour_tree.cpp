// The octree: classification, pruning, reduction and the colour assignment.
#include "colour/colour_tree.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "pixels/image_buffer.h"

namespace glib {
namespace {

// Depth thresholds: the depth is 2 + the index of the first one at least the colours.
constexpr std::uint32_t kDepthThresholds[] = {4, 16, 64, 256, 1024, 4294967295u};

// Half the box edge of a node at levels 1 to 8.
constexpr std::uint8_t kHalfEdge[9] = {0, 64, 32, 16, 8, 4, 2, 1, 0};

// Cache of the dithered assignment: 64 x 64 x 64 indices keyed by the bytes / 4.
constexpr std::size_t kCacheKeys = 64 * 64 * 64;

// Picks the child octant from three bits: component 2 gives 4, component 1 gives 2 and component 0
// gives 1. Each bit is set only when the colour lies strictly above the midpoint, so with mid 128,
// colour {200, 100, 128} goes to child 1.
inline int ChildIndex(const ColourNode& node, const std::uint8_t colour[3]) {
    return (node.mid[2] < colour[2] ? 4 : 0) | (node.mid[1] < colour[1] ? 2 : 0) |
           (node.mid[0] < colour[0] ? 1 : 0);
}

inline bool InTree(const ColourNode& node, int child) { return (node.census >> child) & 1; }

// Calls visit(child index) for every child in use, in index order.
template <typename Visit>
inline void ForEachChild(const ColourNode& node, Visit visit) {
    // Clears the lowest set bit each round, so census 0b1010 visits children 1 then 3.
    for (unsigned left = node.census; left != 0; left &= left - 1) visit(std::countr_zero(left));
}

inline std::uint8_t ClampByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Reports `value` through the info record; false when the callback asks to stop.
bool Report(ProgressCallback callback, ProgressInfo* info, int value) {
    if (callback == nullptr || info == nullptr) return true;
    info->current = value;
    return callback(info);
}

}  // namespace

ColourTree::ColourTree(const std::uint8_t* source, int sourceBits, std::size_t sourceRowBytes,
                       int width, int height, std::uint8_t* output, bool outputAligned)
    : source_(source),
      sourceBits_(sourceBits),
      width_(width),
      height_(height),
      pixelCount_(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)),
      sourceRowBytes_(sourceBits == 32 ? static_cast<std::size_t>(width) * 4 : sourceRowBytes),
      output_(output),
      outputRowBytes_(outputAligned ? AlignedRowBytes(width, 8) : static_cast<std::size_t>(width)) {
    // Squares of every difference from -255 to 255, stored at offset 255 so a signed difference
    // indexes the table directly.
    for (int j = -255; j <= 255; ++j) squares_[j + 255] = static_cast<std::uint32_t>(j * j);
}

ColourNode* ColourTree::NewNode() {
    // Nodes come from blocks of kColourNodeBlock, and a new block is allocated only when the
    // current one is full. Initialise marks the block full, so its first NewNode always allocates.
    if (usedInBlock_ == kColourNodeBlock) {
        ColourNode* block = new (std::nothrow) ColourNode[kColourNodeBlock];
        if (block == nullptr) {
            std::fputs("Unable to quantize image, Memory allocation failed\n", stderr);
            return nullptr;
        }
        blocks_.emplace_back(block);
        usedInBlock_ = 0;
    }
    ++nodeCount_;
    ColourNode* node = &blocks_.back()[usedInBlock_++];
    std::memset(node, 0, sizeof(ColourNode));
    return node;
}

bool ColourTree::Initialise(int colours) {
    blocks_.clear();
    usedInBlock_ = kColourNodeBlock;
    nodeCount_ = 0;
    leaves_ = 0;
    int threshold = 0;
    while (kDepthThresholds[threshold] < static_cast<std::uint32_t>(colours)) ++threshold;
    depth_ = 2 + threshold;
    // Keeps pixelCount << shift under 2^32. For example, 12 million pixels take 24 bits, giving
    // shift 8 at level 0, 7 at level 1, and so on down to 0.
    int shift = 32 - std::bit_width(pixelCount_);
    if (shift < 0) shift = 0;
    for (int level = 0; level <= depth_; ++level) {
        shift_[level] = shift;
        if (shift != 0) --shift;
    }
    root_ = NewNode();
    if (root_ == nullptr) return false;
    root_->parent = root_;
    root_->mid[0] = root_->mid[1] = root_->mid[2] = 128;
    // The root's maximum weight makes root weight - 1 the starting candidate for each pass's next
    // threshold.
    root_->weight = 0xFFFFFFFFu;
    return true;
}

bool ColourTree::Classify(ProgressCallback callback, ProgressInfo* info) {
    const int rowsPerTick = callback != nullptr ? RowsPerTick(width_, height_) : 0;
    const int step = sourceBits_ / 8;
    for (int y = 0; y < height_; ++y) {
        if (rowsPerTick != 0 && y % rowsPerTick == 0 &&
            !Report(callback, info, 1 + static_cast<int>(static_cast<std::int64_t>(y) * 30 / height_)))
            return false;
        const std::uint8_t* pixel = SourceRow(y);
        for (int x = 0; x < width_; ++x, pixel += step) {
            // Once the tree holds more than kMaxColourNodes nodes, every node at the deepest level
            // is merged into its parent. The depth then drops by one, so later pixels stop a level
            // higher.
            if (nodeCount_ > kMaxColourNodes) {
                for (int child = 0; child < 8; ++child)
                    if (InTree(*root_, child)) PruneLevel(*root_->children[child]);
                --depth_;
            }
            ColourNode* node = root_;
            for (int level = 1; level <= depth_; ++level) {
                const int child = ChildIndex(*node, pixel);
                if (!InTree(*node, child)) {
                    ColourNode* made = NewNode();
                    if (made == nullptr) return false;
                    node->census = static_cast<std::uint8_t>(node->census | 1 << child);
                    node->children[child] = made;
                    made->parent = node;
                    made->id = static_cast<std::uint8_t>(child);
                    made->level = static_cast<std::uint8_t>(level);
                    // A new child's midpoint moves half an edge toward the pixel. From the root's
                    // 128 at level 1, a component of 200 gives 192, while 100 or 128 gives 64,
                    // which matches ChildIndex's strict comparison.
                    for (int k = 0; k < 3; ++k)
                        made->mid[k] = node->mid[k] < pixel[k]
                                           ? static_cast<std::uint8_t>(node->mid[k] + kHalfEdge[level])
                                           : static_cast<std::uint8_t>(node->mid[k] - kHalfEdge[level]);
                    if (level == depth_) ++leaves_;
                }
                node = node->children[child];
                node->weight += std::uint32_t{1} << shift_[level];
            }
            // Only the node where the path ends collects the pixel's count and component sums;
            // every node on the way gained weight.
            ++node->count;
            node->sums[0] += pixel[0];
            node->sums[1] += pixel[1];
            node->sums[2] += pixel[2];
        }
    }
    return true;
}

void ColourTree::MergeIntoParent(ColourNode& node) {
    // Folds the node's pixels into its parent and clears the parent's census bit; the node itself
    // stays in its block.
    ColourNode& parent = *node.parent;
    parent.census = static_cast<std::uint8_t>(parent.census & ~(1 << node.id));
    parent.count += node.count;
    for (int k = 0; k < 3; ++k) parent.sums[k] += node.sums[k];
    --nodeCount_;
}

void ColourTree::PruneLevel(ColourNode& node) {
    ForEachChild(node, [&](int child) { PruneLevel(*node.children[child]); });
    if (node.level == depth_) MergeIntoParent(node);
}

void ColourTree::ReduceBelow(ColourNode& node) {
    // Children go first, so pixels merged from them reach this node before its own count and
    // weight are tested.
    ForEachChild(node, [&](int child) { ReduceBelow(*node.children[child]); });
    if (&node == root_) return;
    // leaves_ is rebuilt each pass from the nodes holding pixels. nextThreshold_ ends the pass as
    // the smallest weight seen.
    if (node.count != 0) ++leaves_;
    if (node.weight < nextThreshold_) nextThreshold_ = node.weight;
    if (node.weight <= threshold_) MergeIntoParent(node);
}

bool ColourTree::Reduce(int colours, ProgressCallback callback, ProgressInfo* info) {
    const auto wanted = static_cast<std::uint32_t>(colours);
    // The first pass merges only nodes of weight 1 or less. Each later pass uses the smallest
    // weight seen in the pass before.
    nextThreshold_ = 1;
    const std::int64_t surplus = static_cast<std::int64_t>(leaves_) - colours;
    // With no surplus, progress jumps straight to 101 and no pass runs.
    if (surplus <= 0 && !Report(callback, info, 101)) return false;
    // Progress is reported about once per hundredth of the surplus, from 31 up to 101. A surplus
    // under 100 gives no reports.
    const std::int64_t passesPerReport = surplus / 100;
    for (std::int64_t pass = 0; leaves_ > wanted; ++pass) {
        if (passesPerReport != 0 && pass % passesPerReport == 0 &&
            !Report(callback, info, 31 + static_cast<int>(std::min<std::int64_t>(pass * 70 / surplus, 70))))
            return false;
        threshold_ = nextThreshold_;
        nextThreshold_ = root_->weight - 1;
        leaves_ = 0;
        ReduceBelow(*root_);
        // ReduceBelow skips the root, so it is counted here when it holds pixels itself.
        if (root_->count != 0) ++leaves_;
    }
    return true;
}

void ColourTree::NumberColours(ColourNode& node, RGB32* palette, int& entries) {
    // firstEntry is taken before the children and endEntry after the node, so [firstEntry,
    // endEntry) spans the whole subtree's entries.
    node.firstEntry = static_cast<std::uint16_t>(entries);
    ForEachChild(node, [&](int child) { NumberColours(*node.children[child], palette, entries); });
    if (node.count != 0 && entries < 256) {
        // Each entry is the mean colour of the node's pixels: sums {300, 450, 600} over 3 pixels
        // give {100, 150, 200}.
        palette[entries] = RGB32{static_cast<std::uint8_t>(node.sums[0] / node.count),
                                 static_cast<std::uint8_t>(node.sums[1] / node.count),
                                 static_cast<std::uint8_t>(node.sums[2] / node.count), 255};
        // The weight, no longer needed after reduction, now holds the node's palette index.
        node.weight = static_cast<std::uint32_t>(entries++);
    }
    node.endEntry = static_cast<std::uint16_t>(entries);
}

int ColourTree::ClosestColour(const ColourNode& node, const std::uint8_t colour[3]) const {
    // The subtree's entries in map order: children in index order, then the node; on
    // equal distances the first one met wins.
    if (node.firstEntry == node.endEntry) return 0;  // a subtree always holds a colour
    int best = node.firstEntry;
    std::uint32_t bestDistance = 0xFFFFFFFFu;
    for (int entry = node.firstEntry; entry < node.endEntry; ++entry) {
        const std::uint32_t distance = Distance(colour, map_[entry]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry;
        }
    }
    return best;
}

const ColourNode& ColourTree::Descend(const std::uint8_t colour[3]) const {
    // Follows the colour down while the child it falls in exists, and returns the deepest node
    // reached, which may be the root.
    const ColourNode* node = root_;
    for (;;) {
        const int child = ChildIndex(*node, colour);
        if (!InTree(*node, child)) return *node;
        node = node->children[child];
    }
}

void ColourTree::AssignPlain() {
    const int step = sourceBits_ / 8;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* pixel = SourceRow(y);
        std::uint8_t* out = OutputRow(y);
        for (int x = 0; x < width_; ++x, pixel += step)
            out[x] = static_cast<std::uint8_t>(NearestIndex(pixel));
    }
}

bool ColourTree::AssignDiffused() {
    // Each error row has width + 2 cells of three ints. The spare cell at each end takes the error
    // pushed past the row's edges, so pixel x uses the cell at 3 x (x + 1).
    const std::size_t cells = (static_cast<std::size_t>(width_) + 2) * 3;
    std::unique_ptr<int[]> errors(new (std::nothrow) int[2 * cells]());
    ColourCache cache;
    if (errors == nullptr || !cache.Allocate()) return false;
    int* thisRow = errors.get();
    int* nextRow = errors.get() + cells;
    for (int y = 0; y < height_; ++y) {
        // Row 0 and every even row run right to left, odd rows left to right.
        const int direction = (y & 1) ? 1 : -1;
        // The offset, in ints of the error row, of the next pixel in the scan direction.
        const int ahead = 3 * direction;
        int x = direction > 0 ? 0 : width_ - 1;
        std::uint8_t* out = OutputRow(y);
        const std::uint8_t* row = SourceRow(y);
        const int step = sourceBits_ / 8;
        for (int n = 0; n < width_; ++n, x += direction) {
            const std::uint8_t* pixel = row + x * step;
            int* cell = thisRow + 3 * (x + 1);
            int* below = nextRow + 3 * (x + 1);
            std::uint8_t colour[3];
            // Errors are kept in sixteenths and rounded by adding 8 before dividing: 40 gives 3,
            // and -40 gives -2, since the division truncates toward zero.
            for (int k = 0; k < 3; ++k) colour[k] = ClampByte(pixel[k] + (cell[k] + 8) / 16);
            const int index = cache.Lookup(*this, colour);
            out[x] = static_cast<std::uint8_t>(index);
            const RGB32& entry = map_[index];
            const int error[3] = {colour[0] - entry.b, colour[1] - entry.g, colour[2] - entry.r};
            for (int k = 0; k < 3; ++k) {
                cell[k] = 0;
                // Floyd-Steinberg weights out of 16: 7 to the next pixel, 3 below and behind, 5
                // straight below and 1 below and ahead.
                cell[ahead + k] += 7 * error[k];
                below[k - ahead] += 3 * error[k];
                below[k] += 5 * error[k];
                below[ahead + k] += error[k];
            }
        }
        std::swap(thisRow, nextRow);
        std::fill_n(nextRow, cells, 0);
    }
    return true;
}

int ColourTree::AssignColours(bool dither, RGB32* palette) {
    int entries = 0;
    NumberColours(*root_, palette, entries);
    // Unused palette slots become opaque black; the return value counts only the real entries.
    for (int i = entries; i < 256; ++i) palette[i] = RGB32{0, 0, 0, 255};
    map_ = palette;
    // If dithering is off, or its buffers cannot be allocated, each pixel gets its nearest colour
    // instead.
    if (!dither || !AssignDiffused()) AssignPlain();
    return entries;
}

bool ColourCache::Allocate() {
    indices_.reset(new (std::nothrow) int[kCacheKeys]);
    if (indices_ == nullptr) return false;
    std::fill_n(indices_.get(), kCacheKeys, -1);
    return true;
}

}  // namespace glib
