// The package's fixed game folder and the hand-over folder the converter reads, in the
// Windows form the programs work with.
#pragma once

#include <string_view>

namespace host {

inline constexpr std::string_view kGameFolder = "C:\\tallowmere\\games\\";
inline constexpr std::string_view kHandOverFolder = "C:\\tallowmere\\games\\tobeconverted\\";

}  // namespace host
