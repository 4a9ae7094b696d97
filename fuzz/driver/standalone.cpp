// Runs a fuzz target without libFuzzer: every file of the given folders, then
// a fixed number of deterministic mutations of them (MORVEK_FUZZ_RUNS), so
// the ordinary test run exercises each target.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> read_inputs(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        std::filesystem::path p(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p, ec)) {
            for (auto& e : std::filesystem::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p, ec)) {
            files.push_back(p);
        }
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return out;
}

void mutate(std::vector<uint8_t>& d, std::mt19937_64& rng) {
    const int kind = static_cast<int>(rng() % 6);
    switch (kind) {
        case 0:  // flip a bit
            if (!d.empty()) d[rng() % d.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:  // cut the tail
            if (!d.empty()) d.resize(rng() % d.size());
            break;
        case 2:  // insert random bytes
        {
            size_t at = d.empty() ? 0 : rng() % (d.size() + 1);
            size_t n = 1 + rng() % 16;
            for (size_t i = 0; i < n; ++i) d.insert(d.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
            break;
        }
        case 3:  // set a byte to an edge value
            if (!d.empty()) {
                static const uint8_t edges[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
                d[rng() % d.size()] = edges[rng() % sizeof edges];
            }
            break;
        case 4:  // duplicate a slice
            if (!d.empty()) {
                size_t a = rng() % d.size(), n = 1 + rng() % std::min<size_t>(d.size() - a, 64);
                std::vector<uint8_t> slice(d.begin() + static_cast<long>(a), d.begin() + static_cast<long>(a + n));
                d.insert(d.begin() + static_cast<long>(rng() % (d.size() + 1)), slice.begin(), slice.end());
            }
            break;
        default:  // overwrite four bytes with a random little-endian number
            if (d.size() >= 4) {
                size_t a = rng() % (d.size() - 3);
                uint32_t v = static_cast<uint32_t>(rng());
                for (int i = 0; i < 4; ++i) d[a + i] = static_cast<uint8_t>(v >> (8 * i));
            }
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    auto inputs = read_inputs(argc, argv);
    for (auto& in : inputs) LLVMFuzzerTestOneInput(in.data(), in.size());
    if (inputs.empty()) inputs.emplace_back();
    long runs = 3000;
    if (const char* r = std::getenv("MORVEK_FUZZ_RUNS")) runs = std::strtol(r, nullptr, 10);
    std::mt19937_64 rng(0x6d6f7276656bULL);
    for (long i = 0; i < runs; ++i) {
        auto d = inputs[static_cast<size_t>(rng() % inputs.size())];
        const int steps = 1 + static_cast<int>(rng() % 4);
        for (int s = 0; s < steps; ++s) mutate(d, rng);
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    std::printf("%zu inputs and %ld mutations ran clean\n", inputs.size(), runs);
    return 0;
}
