// libFuzzer target of the source list file: the input as the file srclst= names, its
// masks read and each split into folder and pattern.
#include <cstddef>
#include <cstdint>

#include "converter/sources.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_drive::WriteGameFile("list.txt", data, size);
    gen::array_ptr<gen::string> masks(16, 16);
    read_list_file("C:\\tallowmere\\games\\list.txt", masks);
    for (const gen::string* mask : masks) {
        gen::string folder;
        gen::string pattern;
        split_mask(mask->view(), folder, pattern);
    }
    return 0;
}
