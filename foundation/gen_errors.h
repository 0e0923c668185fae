// The exceptions of the gen containers. They are thrown by value and carry no virtual
// functions; catch gen::genlib_error to catch them all.
#pragma once

#include <cstdint>

namespace gen {

struct genlib_error {};

// An index or position outside the elements or characters in use.
struct genlib_out_of_range : genlib_error {
    std::uint32_t index;
    std::uint32_t limit;

    genlib_out_of_range(std::uint32_t bad_index, std::uint32_t in_use)
        : index(bad_index), limit(in_use) {}
};

// An owning array_ptr was given the elements of an array that does not own them.
struct genlib_owner_mismatch : genlib_error {};

}  // namespace gen
