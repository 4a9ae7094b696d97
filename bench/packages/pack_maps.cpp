// Package maps against plain references doing the same work: decode of a
// 200 x 200 RGB and an indexed terrain picture against a plain libpng read
// of the same bytes (aim: 1.5x), encode against a plain libpng write of the
// same pixels (aim: 1.2x), and 500 events read into a map payload against
// the bare TOML parse of their file (aim: 1.3x).
#include <benchmark/benchmark.h>
#include <png.h>

#include <random>
#include <string>
#include <vector>

#include "packages/pack/qmm_events/events.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/toml/document.hpp"

namespace {

using pack::terrain::Palette;
using pack::terrain::TerrainGrid;

// Regions of one kind with ragged edges, as painted maps look.
const TerrainGrid& grid() {
    static const TerrainGrid g = [] {
        TerrainGrid t{{}, 200, 200};
        std::mt19937 rng(5);
        for (std::uint32_t y = 0; y < 200; ++y)
            for (std::uint32_t x = 0; x < 200; ++x) {
                const std::uint32_t jitter = rng() % 5 == 0 ? 1 : 0;
                t.codes.push_back(static_cast<std::uint8_t>((x / 17 + (y / 13) * 3 + jitter) % 16));
            }
        return t;
    }();
    return g;
}

std::vector<std::uint8_t> rgb_pixels() {
    const Palette p = Palette::defaults();
    std::vector<std::uint8_t> px;
    for (std::uint8_t c : grid().codes) px.insert(px.end(), p.colours[c].begin(), p.colours[c].end());
    return px;
}

std::vector<std::uint8_t> png_write(png_image& img, const void* pixels, const void* colormap) {
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, pixels, 0, colormap);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, 0, colormap)) out.clear();
    out.resize(size);
    return out;
}

const std::vector<std::uint8_t>& rgb_png() {
    static const auto bytes = pack::terrain::encode(grid(), Palette::defaults());
    return bytes;
}

const std::vector<std::uint8_t>& indexed_png() {
    static const auto bytes = [] {
        const Palette p = Palette::defaults();
        std::vector<std::uint8_t> map;
        for (const auto& c : p.colours) map.insert(map.end(), c.begin(), c.end());
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = 200;
        img.height = 200;
        img.format = PNG_FORMAT_RGB_COLORMAP;
        img.colormap_entries = 16;
        return png_write(img, grid().codes.data(), map.data());
    }();
    return bytes;
}

void decode_ours(benchmark::State& state, const std::vector<std::uint8_t>& png) {
    const Palette p = Palette::defaults();
    for (auto _ : state) {
        auto g = pack::terrain::decode(png, p);
        if (!g.ok()) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(g);
    }
}

void decode_libpng(benchmark::State& state, const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> px(200 * 200 * 3);
    for (auto _ : state) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) state.SkipWithError("no header");
        img.format = PNG_FORMAT_RGB;
        if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(px.data());
    }
}

void BM_DecodeRgb(benchmark::State& state) { decode_ours(state, rgb_png()); }
void BM_DecodeRgbPlainLibpng(benchmark::State& state) { decode_libpng(state, rgb_png()); }
void BM_DecodeIndexed(benchmark::State& state) { decode_ours(state, indexed_png()); }
void BM_DecodeIndexedPlainLibpng(benchmark::State& state) { decode_libpng(state, indexed_png()); }

void BM_Encode(benchmark::State& state) {
    const Palette p = Palette::defaults();
    for (auto _ : state) benchmark::DoNotOptimize(pack::terrain::encode(grid(), p));
}

void BM_EncodePlainLibpng(benchmark::State& state) {
    const auto px = rgb_pixels();
    for (auto _ : state) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = 200;
        img.height = 200;
        img.format = PNG_FORMAT_RGB;
        benchmark::DoNotOptimize(png_write(img, px.data(), nullptr));
    }
}

const std::string& events_text() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 500; ++i) {
            const std::string n = std::to_string(i % 200);
            t += "[[event]]\nkind = 2\nstart_time = " + std::to_string(i * 1440) +
                 "\nrepeat = 1440\nonce = 1\n"
                 "flags = { raw = \"+gate" +
                 n + "=/open\" }\n[event.conditions]\nunits_check = 1\nunits = [" + n + ", 0, 0]\ngold = -" + n +
                 "\nhappened_yes = [" + n + ", 2]\n[event.results]\ngold = " + n + "\nexperience = 100\nunits_add = [" +
                 n + ", 3, 0, 0]\nlight_lanterns = [1, 2, 3, 4]\n\n";
        }
        return t;
    }();
    return text;
}

void BM_EventsToPayload(benchmark::State& state) {
    for (auto _ : state) {
        auto f = pack::qmm_events::read_events(events_text());
        if (!f.ok()) state.SkipWithError(f.error().message.c_str());
        qm::qmm::Scenario s;
        s.events.reserve(f->event.size());
        for (const auto& e : f->event) s.events.push_back(e.to_event({}, {}, {}));
        benchmark::DoNotOptimize(s.to_payload());
    }
}

void BM_EventsTomlParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(toml_doc::parse(events_text()));
}

}  // namespace

BENCHMARK(BM_DecodeRgb);
BENCHMARK(BM_DecodeRgbPlainLibpng);
BENCHMARK(BM_DecodeIndexed);
BENCHMARK(BM_DecodeIndexedPlainLibpng);
BENCHMARK(BM_Encode);
BENCHMARK(BM_EncodePlainLibpng);
BENCHMARK(BM_EventsToPayload);
BENCHMARK(BM_EventsTomlParse);
