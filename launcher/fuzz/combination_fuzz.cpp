// libFuzzer target of the launcher's reading: the input up to its first zero byte is
// forkorbo.ini, the rest the combination file chosen.combo; the chosen combination is
// read as rp reads it (the front-end's combination reading with it) and its name files
// written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/launch.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t cut = 0;
    while (cut < size && data[cut] != 0) ++cut;
    fuzz_drive::WriteGameFile("forkorbo.ini", data, cut);
    const std::size_t rest = cut < size ? cut + 1 : size;
    fuzz_drive::WriteGameFile("chosen.combo", data + rest, size - rest);

    std::string problem;
    const auto combination = launcher::read_chosen_combination(problem);
    if (combination) launcher::write_name_files(*combination, problem);
    return 0;
}
