// The conflict banner's difference of a 5,000-line file with 10 changed
// lines against the least any such comparison does, comparing the two texts
// line by line (aim: within 5x).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/workspace.hpp"

namespace {

struct Texts {
    std::string studio, disk;
    Texts() {
        for (int i = 0; i < 5000; ++i) {
            const std::string line = "name_" + std::to_string(i) + " = \"value " + std::to_string(i * 7) + "\"\n";
            studio += line;
            disk += i % 500 == 250 ? "changed_" + line : line;
        }
    }
};

const Texts& texts() {
    static const Texts t;
    return t;
}

void Unified(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(studio::reconcile::unified(texts().studio, texts().disk));
}
BENCHMARK(Unified);

std::vector<std::string_view> cut(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// Reference: cutting both texts into lines and counting the lines that differ.
void CompareLines(benchmark::State& state) {
    for (auto _ : state) {
        const auto a = cut(texts().studio), b = cut(texts().disk);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differ += a[i] != b[i];
        benchmark::DoNotOptimize(differ);
    }
}
BENCHMARK(CompareLines);

}  // namespace
