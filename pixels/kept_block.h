// The rule by which a block kept from an earlier picture serves the next request.
#pragma once

#include <cstddef>

namespace glib {

// A kept block of `capacity` bytes serves a request of `wanted` bytes when it holds them
// and is at most twice their size; a larger one would hold memory the picture does not
// need.
inline bool KeptBlockFits(std::size_t capacity, std::size_t wanted) {
    return wanted <= capacity && capacity / 2 <= wanted;
}

}  // namespace glib
