// Matching the format table's signatures against a 4096-byte detection buffer.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/filter_manager.h"
#include "formats/signature_pattern.h"

namespace {

using Head = std::array<unsigned char, 4096>;

Head MakeHead(std::string_view lead) {
    Head head{};
    // Behind the lead: varied bytes, as in a real file.
    std::uint32_t state = 12345;
    for (unsigned char& byte : head) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    std::memcpy(head.data(), lead.data(), lead.size());
    return head;
}

const Head& HeadFor(int kind) {
    using namespace std::string_view_literals;
    static const Head png = MakeHead("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"sv);
    static const Head jpeg = MakeHead("\xFF\xD8\xFF\xE0\0\x10JFIF\0"sv);
    static const Head unknown = MakeHead("Unknown data"sv);
    return kind == 0 ? png : kind == 1 ? jpeg : unknown;
}

void SetLabel(benchmark::State& state) {
    static const char* const kLabels[] = {"png", "jpeg", "unknown"};
    state.SetLabel(kLabels[state.range(0)]);
}

// Detection: every entry in table order, the first match ends the search.
void BM_DetectInTableOrder(benchmark::State& state) {
    const glib::FilterManager manager(nullptr, true);
    const Head& head = HeadFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(manager.FindBySignature(head.data()));
    SetLabel(state);
}
BENCHMARK(BM_DetectInTableOrder)->DenseRange(0, 2);

// Every pattern of the table, none stopping the run.
void BM_MatchAllPatterns(benchmark::State& state) {
    const glib::FilterManager manager(nullptr, true);
    const Head& head = HeadFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int matches = 0;
        for (const glib::FilterFormatDesc* entry : manager.Table()) {
            if (entry->signatureLength != 0) {
                matches += glib::MatchSignaturePattern(entry->signature.view(), head.data(),
                                                       entry->signatureWindow);
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    SetLabel(state);
}
BENCHMARK(BM_MatchAllPatterns)->DenseRange(0, 2);

// A pattern of nested open repetitions and optional groups (found by fuzzing) over
// windows of growing length: its inner loops are entered again for every byte the outer
// ones take, yet the time should grow with the window, not with its square.
void BM_NestedOpenRepetitions(benchmark::State& state) {
    using namespace std::string_view_literals;
    const std::string_view pattern =
        "~,~\x08*\x0c****1[?**[?***2?[*a]\x0e\x00``\x00\x00,~\x08*\x0c*****]*\x02\x00\x96\x96"
        "\xffx\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff,?*]"sv;
    const auto window = static_cast<int>(state.range(0));
    const std::string data(static_cast<std::size_t>(window), '\xff');
    for (auto _ : state) {
        benchmark::DoNotOptimize(glib::MatchSignaturePattern(
            pattern, reinterpret_cast<const unsigned char*>(data.data()), window));
    }
    state.SetComplexityN(window);
}
BENCHMARK(BM_NestedOpenRepetitions)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace

BENCHMARK_MAIN();
