// A frame's worth of interface labels (300 Russian and English strings of 10
// to 60 characters) measured and drawn through the text layer, against
// references doing the bare work, cold with cold and warm with warm. Cold
// runs empty the text layer's caches first and the cold reference shapes
// every label with HarfBuzz; warm runs hit the layer's caches and the warm
// reference finds each label's shaped glyphs in a filled map. Both look
// every glyph up in a filled map.
// The warm measure also runs in turns against the cached runs (aim: within
// 1.5x), both sides giving the same widths.
// Wrapping through the 16-entry cache: a hit against a miss.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/paired.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace {

std::vector<std::string> labels() {
    static const char* WORDS[] = {"Войско", "героя", "вступило", "в",     "лес",    "Gold",  "mine",
                                  "of",     "the",   "north",    "Армия", "Castle", "walls", "Заклинание",
                                  "огня",   "Level", "3",        "hero",  "Мана:",  "12/40"};
    std::vector<std::string> out;
    uint32_t seed = 7;
    for (int i = 0; i < 300; ++i) {
        std::string s;
        const size_t target = 10 + size_t(i * 37 % 51);
        while (s.size() < target) {
            seed = seed * 1103515245u + 12345u;
            if (!s.empty()) s += ' ';
            s += WORDS[(seed >> 16) % 20];
        }
        out.push_back(std::move(s));
    }
    return out;
}

struct Setup {
    Setup() {
        ui::qm_font::load_fonts();
        // The built-in fallback face, as every face uses without an install.
    }
};

void measure_all(const std::vector<std::string>& ls) {
    for (const auto& l : ls) benchmark::DoNotOptimize(ui::widgets::measure_ttf(l, 16));
}

void BM_measure_labels_warm(benchmark::State& s) {
    static Setup setup;
    const auto ls = labels();
    measure_all(ls);
    for (auto _ : s) measure_all(ls);
}
BENCHMARK(BM_measure_labels_warm)->Unit(benchmark::kMicrosecond);

void BM_measure_labels_cold(benchmark::State& s) {
    static Setup setup;
    const auto ls = labels();
    for (auto _ : s) {
        ui::script_font::with_chain([](ui::script_font::Chain& c) { c.forget_cached(); });
        measure_all(ls);
    }
}
BENCHMARK(BM_measure_labels_cold)->Unit(benchmark::kMicrosecond);

void BM_draw_labels_warm(benchmark::State& s) {
    static Setup setup;
    const auto ls = labels();
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    shell.begin_frame();
    for (auto _ : s) {
        float y = 20;
        for (const auto& l : ls) benchmark::DoNotOptimize(ui::widgets::text_ttf(l, {1, 1, 1, 1}, 10, y += 2, 16));
        shell.gpu().flush();
        shell.recording().clear_records();
    }
    ui::shell::set_active(nullptr);
}
BENCHMARK(BM_draw_labels_warm)->Unit(benchmark::kMicrosecond);

// The bare work: a face, a shaping buffer and a filled glyph map.
struct Reference {
    std::vector<uint8_t> bytes = [] {
        const auto b = ui::qm_font::fallback_file();
        return std::vector<uint8_t>(b.begin(), b.end());
    }();
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buf = hb_buffer_create();
    std::unordered_map<uint32_t, float> glyphs;

    Reference() {
        for (uint32_t g = 0; g < 1000; ++g) glyphs[g] = float(g);
    }
    ~Reference() {
        hb_buffer_destroy(buf);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    // Into `out`, reused so the cold loop allocates no more than shaping does.
    const std::vector<uint32_t>& shape(const std::string& l, std::vector<uint32_t>& out) {
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf8(buf, l.data(), int(l.size()), 0, int(l.size()));
        hb_buffer_guess_segment_properties(buf);
        hb_shape(font, buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        out.resize(n);
        for (unsigned i = 0; i < n; ++i) out[i] = info[i].codepoint;
        return out;
    }
    float look_up(const std::vector<uint32_t>& run) const {
        float total = 0;
        for (uint32_t g : run)
            if (auto it = glyphs.find(g); it != glyphs.end()) total += it->second;
        return total;
    }
};

// Cold: shape each label afresh.
void BM_reference_hb_shape_and_lookup(benchmark::State& s) {
    const auto ls = labels();
    Reference r;
    std::vector<uint32_t> run;
    for (auto _ : s) {
        float total = 0;
        for (const auto& l : ls) total += r.look_up(r.shape(l, run));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_reference_hb_shape_and_lookup)->Unit(benchmark::kMicrosecond);

// Warm: each label's shaped glyphs found in a map filled beforehand.
void BM_reference_cached_runs_and_lookup(benchmark::State& s) {
    const auto ls = labels();
    Reference r;
    std::unordered_map<std::string, std::vector<uint32_t>> runs;
    std::vector<uint32_t> run;
    for (const auto& l : ls) runs.emplace(l, r.shape(l, run));
    for (auto _ : s) {
        float total = 0;
        for (const auto& l : ls) total += r.look_up(runs.find(l)->second);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_reference_cached_runs_and_lookup)->Unit(benchmark::kMicrosecond);

// Each label's shaped run kept with its advances (the font's units, as
// shaping gave them); measuring sums them at the label's size and looks
// every glyph up in a filled map.
struct CachedRuns {
    Reference r;
    std::unordered_map<std::string, std::vector<std::pair<uint32_t, int32_t>>> runs;
    float scale = 0;
    explicit CachedRuns(const std::vector<std::string>& ls, float pixels) {
        const unsigned upem = hb_face_get_upem(hb_font_get_face(r.font));
        hb_font_set_scale(r.font, int(upem), int(upem));
        scale = pixels / float(upem);
        std::vector<uint32_t> ids;
        for (const auto& l : ls) {
            r.shape(l, ids);
            unsigned n = 0;
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(r.buf, &n);
            auto& run = runs[l];  // labels repeat
            run.clear();
            for (unsigned i = 0; i < n; ++i) run.emplace_back(ids[i], pos[i].x_advance);
        }
    }
    float width(const std::string& l) const {
        float pen = 0, seen = 0;
        for (const auto& [g, advance] : runs.find(l)->second) {
            pen += scale * float(advance);
            if (auto it = r.glyphs.find(g); it != r.glyphs.end()) seen += it->second;
        }
        benchmark::DoNotOptimize(seen);
        return pen;
    }
};

// Through the fallback face, which the reference shapes with.
void BM_measure_warm_against_cached_runs(benchmark::State& s) {
    static Setup setup;
    const auto ls = labels();
    const CachedRuns ref(ls, 16);
    const std::optional<ui::qm_font::Font> face = ui::qm_font::parse_embedded(ui::qm_font::fallback_file()).value();
    const auto measure = [&](const std::string& l) { return ui::widgets::measure_in(face, l, 16).width; };
    for (const auto& l : ls)
        if (measure(l) != ref.width(l)) return s.SkipWithError(("the widths differ for " + l).c_str());
    morvek_bench::paired(
        s,
        [&] {
            float total = 0;
            for (const auto& l : ls) total += ref.width(l);
            benchmark::DoNotOptimize(total);
        },
        [&] {
            float total = 0;
            for (const auto& l : ls) total += measure(l);
            benchmark::DoNotOptimize(total);
        });
}
BENCHMARK(BM_measure_warm_against_cached_runs)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

const std::string TIP = "Герой ведёт войско через древний лес; the road north leads to the gold mine and beyond.";

void BM_wrap_cached_hit(benchmark::State& s) {
    static Setup setup;
    ui::widgets::wrap_cached(TIP, 200, 16);
    for (auto _ : s) benchmark::DoNotOptimize(ui::widgets::wrap_cached(TIP, 200, 16));
}
BENCHMARK(BM_wrap_cached_hit)->Unit(benchmark::kMicrosecond);

void BM_wrap_cached_miss(benchmark::State& s) {
    static Setup setup;
    float width = 200;
    for (auto _ : s) {
        // A new width each time: never in the cache, the shaped words still warm.
        width = width >= 260 ? 200 : width + 0.25f;
        benchmark::DoNotOptimize(ui::widgets::wrap_cached(TIP, width, 16));
    }
}
BENCHMARK(BM_wrap_cached_miss)->Unit(benchmark::kMicrosecond);

}  // namespace
