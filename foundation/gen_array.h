// Growable arrays of the gen library. The fields keep the order the format plug-ins
// share with the converter: count, capacity, initial, step, then the data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/gen_errors.h"

namespace gen {

// "All" for counts and "from the start" for positions, written -1 by the callers.
inline constexpr std::uint32_t npos = 0xFFFFFFFFu;

class base_array {
public:
    virtual ~base_array() = default;

    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t initial() const { return initial_; }
    std::uint32_t step() const { return step_; }

protected:
    base_array(std::uint32_t initial, std::uint32_t step)
        : capacity_(initial), initial_(initial), step_(step) {}

    void check_index(std::uint32_t i) const {
        if (i >= count_) throw genlib_out_of_range(i, count_);
    }

    std::uint32_t count_ = 0;
    std::uint32_t capacity_;
    std::uint32_t initial_;
    std::uint32_t step_;
};

// Predicate of find_if: returns 0 for the element looked for.
template <typename T>
using find_predicate = int (*)(const T* element, const void* arg);

// A contiguous array of values, allocated with new[]. operator[] does not check the
// index; at() does.
template <typename T>
class array : public base_array {
public:
    explicit array(std::uint32_t initial = 64, std::uint32_t step = 32)
        : base_array(initial, step), data_(new T[initial]()) {}

    array(const array& other)
        : base_array(other.capacity_, other.step_), data_(new T[other.capacity_]()) {
        initial_ = other.initial_;
        copy_from(other);
    }

    array(array&& other) noexcept : base_array(other.initial_, other.step_) {
        take_block(other);
    }

    array& operator=(const array& other) {
        if (this != &other) {
            if (capacity_ < other.count_) set_capacity(other.count_);
            copy_from(other);
        }
        return *this;
    }

    array& operator=(array&& other) noexcept {
        if (this != &other) {
            delete[] data_;
            take_block(other);
        }
        return *this;
    }

    ~array() override { delete[] data_; }

    // Index of the first element for which predicate(&element, arg) returns 0, or -1.
    virtual int find_if(const void* arg, find_predicate<T> predicate) const {
        for (std::uint32_t i = 0; i < count_; ++i)
            if (predicate(&data_[i], arg) == 0) return static_cast<int>(i);
        return -1;
    }

    T& at(std::uint32_t i) {
        check_index(i);
        return data_[i];
    }
    const T& at(std::uint32_t i) const {
        check_index(i);
        return data_[i];
    }
    T& operator[](std::uint32_t i) { return data_[i]; }
    const T& operator[](std::uint32_t i) const { return data_[i]; }

    void append(const T& value) {
        if (count_ == capacity_) set_capacity(capacity_ + step_);
        data_[count_++] = value;
    }
    void append(T&& value) {
        if (count_ == capacity_) set_capacity(capacity_ + step_);
        data_[count_++] = std::move(value);
    }

    // Grows the block to n elements; it never shrinks.
    void set_capacity(std::uint32_t n) {
        if (n <= capacity_) return;
        T* grown = new T[n]();
        // count_ < n already; min() shows the compiler the bound.
        std::move(data_, data_ + std::min(count_, n), grown);
        delete[] data_;
        data_ = grown;
        capacity_ = n;
    }

    // Sets the number of elements in use; elements that come into use are T().
    void resize(std::uint32_t n) {
        set_capacity(n);
        for (std::uint32_t i = count_; i < n; ++i) data_[i] = T();
        count_ = n;
    }

    void clear() { count_ = 0; }

    std::uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

protected:
    T* data_;

private:
    void copy_from(const array& other) {
        for (std::uint32_t i = 0; i < other.count_; ++i) data_[i] = other.data_[i];
        count_ = other.count_;
    }

    void take_block(array& other) {
        data_ = std::exchange(other.data_, new T[other.initial_]());
        count_ = std::exchange(other.count_, 0);
        capacity_ = std::exchange(other.capacity_, other.initial_);
        initial_ = other.initial_;
        step_ = other.step_;
    }
};

}  // namespace gen
