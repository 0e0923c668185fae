// The bytes of large pixel blocks that the threads converting files hold at once, held to
// a limit. A large block is one bigger than the blocks kept for reuse (8 MiB); smaller
// ones are never counted. A thread counts its blocks in a budget while a
// `CountedPixelBlocks` of it lives; the block remembers its budget, so the bytes go back
// whichever thread releases it.
//
// A block waits until it fits in the limit, behind the earlier files' blocks that wait; the
// earliest file entered never waits, so a file whose thread holds its blocks until the
// files before it are done cannot stop them. A picture too large for the limit is thus
// made only when every file before it is done.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace glib {

class PageBudget {
  public:
    explicit PageBudget(std::uint64_t limit) : limit_(limit) {}
    PageBudget(const PageBudget&) = delete;
    PageBudget& operator=(const PageBudget&) = delete;

    // `file` (its place in the files' order) is converted from now on, until leave(file).
    void enter(std::size_t file);
    void leave(std::size_t file);

    // Counts `bytes` for an entered `file`: with `waits`, once they are admitted (see
    // Admits); without, at once.
    void take(std::size_t file, std::uint64_t bytes, bool waits);
    void give_back(std::uint64_t bytes);

    std::uint64_t held() const;
    std::size_t waiting() const;  // blocks waiting to be admitted now

    // The rule: a file entered first is always admitted; any other when its bytes fit
    // beside those held and no earlier file waits.
    static bool Admits(std::uint64_t limit, std::uint64_t held, std::uint64_t bytes, bool earliest_entered,
                       bool earlier_waits);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint64_t limit_;
    std::uint64_t held_ = 0;
    std::multiset<std::size_t> entered_;
    std::multiset<std::size_t> waiting_;
};

// While it lives, the large pixel blocks that this thread makes are counted in `budget`
// for `file`, which is entered for that time. Made and ended on the same thread.
class CountedPixelBlocks {
  public:
    CountedPixelBlocks(PageBudget& budget, std::size_t file);
    ~CountedPixelBlocks();
    CountedPixelBlocks(const CountedPixelBlocks&) = delete;
    CountedPixelBlocks& operator=(const CountedPixelBlocks&) = delete;

    // From now on the blocks are still counted but never wait: for when others may wait
    // for what this thread does.
    void stop_waiting();

  private:
    PageBudget& budget_;
    const std::size_t file_;
};

}  // namespace glib
