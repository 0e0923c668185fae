// An array of pointers that may own what they point to. The pointer block lives on the
// C heap (realloc/free), as the format plug-ins grow these arrays too; an owning array
// deletes its elements with delete.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/gen_array.h"
#include "foundation/gen_errors.h"

namespace gen {

template <typename T>
class array_ptr : public base_array {
public:
    explicit array_ptr(std::uint32_t initial = 64, std::uint32_t step = 32, bool owns = true)
        : base_array(0, step), owns_(owns ? 1 : 0) {
        initial_ = initial;
        if (initial != 0) set_capacity(initial);
    }

    array_ptr(const array_ptr&) = delete;
    array_ptr& operator=(const array_ptr&) = delete;

    array_ptr(array_ptr&& other) noexcept : base_array(other.initial_, other.step_) {
        take_block(other);
    }
    array_ptr& operator=(array_ptr&& other) noexcept {
        if (this != &other) {
            clear();
            take_block(other);
        }
        return *this;
    }

    ~array_ptr() override {
        delete_range(0, npos);
        std::free(items_);
    }

    // Index of the first element for which predicate(element, arg) returns 0, or -1.
    virtual int find_if(const void* arg, find_predicate<T> predicate) const {
        for (std::uint32_t i = 0; i < count_; ++i)
            if (predicate(items_[i], arg) == 0) return static_cast<int>(i);
        return -1;
    }

    bool owns() const { return owns_ != 0; }

    T*& at(std::uint32_t i) {
        check_index(i);
        return items_[i];
    }
    T* at(std::uint32_t i) const {
        check_index(i);
        return items_[i];
    }
    T*& operator[](std::uint32_t i) { return items_[i]; }
    T* operator[](std::uint32_t i) const { return items_[i]; }

    void append(T* item) {
        if (count_ == capacity_) set_capacity(capacity_ + step_);
        items_[count_++] = item;
    }

    // Grows the pointer block to n entries; it never shrinks.
    void set_capacity(std::uint32_t n) {
        if (n <= capacity_) return;
        void* grown = std::realloc(items_, sizeof(T*) * static_cast<std::size_t>(n));
        if (grown == nullptr) throw std::bad_alloc();
        items_ = static_cast<T**>(grown);
        capacity_ = n;
    }

    // Removes n elements from first on (fewer at the end), deleting them when owned.
    void remove(std::uint32_t first, std::uint32_t n) {
        if (first >= count_ || n == 0) return;
        n = std::min(n, count_ - first);
        delete_range(first, n);
        std::memmove(items_ + first, items_ + first + n,
                     sizeof(T*) * static_cast<std::size_t>(count_ - first - n));
        count_ -= n;
    }

    // Deletes the owned elements first .. first + n - 1 (npos: to the end) and leaves
    // null in their places; count stays.
    void delete_range(std::uint32_t first, std::uint32_t n) {
        if (!owns_ || first >= count_) return;
        const std::uint32_t last = n > count_ - first ? count_ : first + n;
        for (std::uint32_t i = first; i < last; ++i) {
            delete items_[i];
            items_[i] = nullptr;
        }
    }

    // Deletes the owned elements and frees the block.
    void clear() {
        delete_range(0, npos);
        std::free(items_);
        items_ = nullptr;
        count_ = 0;
        capacity_ = 0;
    }

    // Makes this array hold the elements of other. The ownership passes over only when
    // asked and other owns; otherwise this array does not own them.
    void take_all(array_ptr& other, bool take_ownership) {
        if (&other == this) return;
        clear();
        if (take_ownership && other.owns_) {
            other.owns_ = 0;
            owns_ = 1;
        } else {
            owns_ = 0;
        }
        set_capacity(std::max(initial_, other.count_));
        copy_items(other, 0);
        count_ = other.count_;
    }

    // Appends the elements of other. An owning array takes them over from other, which
    // must own them (else genlib_owner_mismatch).
    void append_all(array_ptr& other) {
        if (owns_) {
            if (!other.owns_) throw genlib_owner_mismatch();
            other.owns_ = 0;
        }
        const std::uint32_t added = other.count_;
        if (capacity_ - count_ < added) set_capacity(capacity_ + std::max(step_, added));
        copy_items(other, count_);
        count_ += added;
    }

    std::uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T** begin() { return items_; }
    T** end() { return items_ + count_; }
    T* const* begin() const { return items_; }
    T* const* end() const { return items_ + count_; }

private:
    void copy_items(const array_ptr& other, std::uint32_t at) {
        if (other.count_ != 0)
            std::memmove(items_ + at, other.items_, sizeof(T*) * static_cast<std::size_t>(other.count_));
    }

    void take_block(array_ptr& other) {
        owns_ = other.owns_;
        items_ = std::exchange(other.items_, nullptr);
        count_ = std::exchange(other.count_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        initial_ = other.initial_;
        step_ = other.step_;
    }

    unsigned char owns_;
    T** items_ = nullptr;
};

}  // namespace gen
