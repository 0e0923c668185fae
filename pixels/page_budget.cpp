/*
 * Holds the bytes of large pixel blocks under a limit for threads converting files: enter and
 * leave track files in progress, take counts bytes and, when it waits, sleeps on one condition
 * variable until Admits lets it in, and give_back and leave wake every waiter to test again, all
 * under one mutex.
 */
#include "pixels/page_budget.h"

namespace glib {

bool PageBudget::Admits(std::uint64_t limit, std::uint64_t held, std::uint64_t bytes, bool earliest_entered,
                        bool earlier_waits) {
    if (earliest_entered) return true;
    // Checking bytes <= limit first lets held <= limit - bytes stand for held + bytes <= limit
    // without wrapping.
    return !earlier_waits && bytes <= limit && held <= limit - bytes;
}

void PageBudget::enter(std::size_t file) {
    const std::lock_guard lock(mutex_);
    entered_.insert(file);
}

void PageBudget::leave(std::size_t file) {
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = entered_.find(file); found != entered_.end()) entered_.erase(found);
    }
    changed_.notify_all();
}

void PageBudget::take(std::size_t file, std::uint64_t bytes, bool waits) {
    std::unique_lock lock(mutex_);
    if (waits) {
        const auto waiting = waiting_.insert(file);
        changed_.wait(lock, [&] {
            const bool earliest = !entered_.empty() && *entered_.begin() == file;
            return Admits(limit_, held_, bytes, earliest, *waiting_.begin() < file);
        });
        waiting_.erase(waiting);
    }
    held_ += bytes;
    lock.unlock();
    // A later file that waited behind this one may fit now.
    if (waits) changed_.notify_all();
}

void PageBudget::give_back(std::uint64_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    changed_.notify_all();
}

std::uint64_t PageBudget::held() const {
    const std::lock_guard lock(mutex_);
    return held_;
}

std::size_t PageBudget::waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace glib
