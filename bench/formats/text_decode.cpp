// Windows-1251 decoding of ini-table text (Cyrillic names and descriptions):
// the plain table loop, a 4-byte store a byte, which decode_cp1251_into
// used to be, against decode_cp1251_into and each of its vector paths, on
// line-sized pieces and on one long text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/text/text.hpp"

namespace qm::text::detail {
size_t (*decode_cp1251_by(const char* name))(std::string_view, char*);
const char* decode_cp1251_path();
}  // namespace qm::text::detail

namespace {

// Words of unit names and descriptions; a few carry ё.
const char* const WORDS[] = {
    "опытный",  "воин",     "который",    "умеет",    "сражаться", "в",      "первом",   "ряду",   "лучник", "бьёт",
    "врага",    "издалека", "выстрела",   "за",       "ход",       "отряд",  "наёмники", "с",      "севера", "страж",
    "охраняет", "проход",   "к",          "старой",   "крепости",  "маг",    "огня",     "урон",   "защита", "здоровье",
    "всадники", "быстро",   "пересекают", "равнины",  "и",         "болота", "но",       "слабы",  "лесу",   "жрец",
    "лечит",    "раненых",  "союзников",  "снимает",  "проклятия", "гном",   "кузнец",   "мастер", "оружия", "доспехов",
    "Тёмный",   "Лес",      "Ёж",         "Северная", "Башня",
};

// Sentences of those words in Windows-1251 with spaces, commas and numbers;
// one word in about 30 is in «», one in 50 followed by — and one in 100 a
// № with a number. The text is cut into pieces of 20..160 bytes.
struct Corpus {
    std::string text;
    std::vector<std::string_view> lines;
    explicit Corpus(size_t size) {
        std::mt19937 rng(3);
        while (text.size() < size) {
            std::string utf8;
            const unsigned words = 4 + rng() % 10;
            for (unsigned k = 0; k < words; ++k) {
                const std::string word = WORDS[rng() % std::size(WORDS)];
                const unsigned r = rng() % 100;
                if (r < 3) utf8 += "«" + word + "»";
                else if (r < 5) utf8 += word + " —";
                else if (r < 6) utf8 += "№" + std::to_string(rng() % 20);
                else if (r < 12) utf8 += word + ", " + std::to_string(rng() % 100);
                else utf8 += word;
                utf8 += k + 1 < words ? " " : ". ";
            }
            text += qm::text::encode_any(utf8);
        }
        text.resize(size);
        for (size_t at = 0; at + 160 <= text.size();) {
            const size_t len = 20 + rng() % 141;
            lines.push_back(std::string_view(text).substr(at, len));
            at += len;
        }
    }
};

// A megabyte, so that the branch predictor cannot learn the text by heart
// over the runs.
const Corpus& corpus() {
    static const Corpus C(size_t(1) << 20);
    return C;
}

using Decoder = size_t (*)(std::string_view, char*);

void lines(benchmark::State& state, Decoder decode) {
    const Corpus& c = corpus();
    std::vector<char> room(3 * 160 + 1);
    size_t bytes = 0;
    for (const auto line : c.lines) bytes += line.size();
    for (auto _ : state)
        for (const auto line : c.lines) {
            benchmark::DoNotOptimize(decode(line, room.data()));
            benchmark::ClobberMemory();
        }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["ns_per_line"] = benchmark::Counter(double(c.lines.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void long_text(benchmark::State& state, Decoder decode) {
    const Corpus& c = corpus();
    std::vector<char> room(3 * c.text.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode(c.text, room.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * c.text.size()));
}

// The table loop first as the reference, then decode_cp1251_into, then
// each vector path this CPU runs on its own.
const bool REGISTERED = [] {
    std::vector<std::pair<std::string, Decoder>> decoders = {
        {"table", qm::text::detail::decode_cp1251_by("table")},
        {std::string("into_") + qm::text::detail::decode_cp1251_path(), qm::text::decode_cp1251_into}};
    for (const char* name : {"ssse3", "avx2"})
        if (Decoder d = qm::text::detail::decode_cp1251_by(name)) decoders.emplace_back(name, d);
    for (const auto& [name, d] : decoders) benchmark::RegisterBenchmark(("BM_lines/" + name).c_str(), lines, d);
    for (const auto& [name, d] : decoders) benchmark::RegisterBenchmark(("BM_long/" + name).c_str(), long_text, d);
    return true;
}();

}  // namespace
