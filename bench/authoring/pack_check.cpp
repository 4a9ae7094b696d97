// The package rules against the work they stand beside: the check of ten
// 200 x 200 maps with 255 armies each, whole and by stage, against
// Package::parse of the same files (aim: within 3x); reachability of every
// story place in one search against one flood per place (aim: 10x faster);
// the package hash fed file by file against one pass over a joined copy
// (aim: 1.05x).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/digest/fnv1a.hpp"
#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/check/texts.hpp"
#include "authoring/pack_tools/map_check/map_check.hpp"
#include "authoring/pack_tools/open/open.hpp"
#include "authoring/pack_tools/reach/reach.hpp"
#include "packages/pack/triggers/check.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using pack::load::Package;

constexpr int MAPS = 10, ARMIES = 255, SIDE = 200;

std::string map_text() {
    std::string t =
        "title = \"map.title\"\nstart_date = \"1300-04-01\"\n"
        "relations = [[3, 0, 0, 0], [0, 3, 0, 0], [0, 0, 3, 0], [0, 0, 0, 3]]\n"
        "victory = { kind = \"defeat_army\", army = \"a0\" }\n"
        "[hero]\ncell = [1, 1]\nclasses = [\"knight\"]\ngold = 0\nmana = 0\n";
    for (int i = 0; i < ARMIES; ++i)
        t += "[[army]]\nid = \"a" + std::to_string(i) + "\"\nname = \"map.army\"\ncell = [" +
             std::to_string(5 + (i * 7) % 190) + ", " + std::to_string(5 + (i * 13) % 190) +
             "]\nfaction = \"enemy\"\nmodel = \"bandits\"\ntroops = [{ unit = \"qm:swordsman\", count = 2 }]\n";
    for (int i = 0; i < 40; ++i)
        t += "[[building]]\nid = \"b" + std::to_string(i) + "\"\ntype = \"tavern\"\nname = \"map.army\"\ncell = [" +
             std::to_string(4 + i * 4) + ", 198]\nfaction = \"ally\"\n";
    return t;
}

pack::files::Files package_files() {
    pack::files::Files f;
    f.files["package.toml"] =
        "id = \"bench\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"p.title\"\nauthor = \"a\"\nlicense = \"MIT\"\n";
    f.files["texts/en.toml"] = "[p]\ntitle = \"Bench\"\n[map]\ntitle = \"A map\"\narmy = \"Raiders\"\n";
    std::string story;
    for (int m = 0; m < MAPS; ++m) {
        const std::string id = "m" + std::to_string(m);
        f.files["maps/" + id + "/map.toml"] = map_text();
        f.files["maps/" + id + "/terrain.png"] = morvek_test::pack_compile::terrain_png(SIDE, SIDE);
        story += "[[trigger]]\nid = \"t" + std::to_string(m) + "\"\nmap = \"" + id +
                 "\"\nwhen = { event = \"hero_enters\", at = [150, 150, 3, 3] }\nthen = [{ victory = true }]\n";
    }
    f.files["triggers/t.toml"] = story;
    return f;
}

const Package& package() {
    static const Package p = Package::parse(package_files()).first;
    return p;
}

void ParseReference(benchmark::State& state) {
    const auto files = package_files();
    for (auto _ : state) benchmark::DoNotOptimize(Package::parse(files));
}

void CheckWhole(benchmark::State& state) {
    const Package& p = package();
    if (pack_tools::check::check(p).has_errors()) state.SkipWithError("the bench package has errors");
    for (auto _ : state) benchmark::DoNotOptimize(pack_tools::check::check(p));
}

void CheckTexts(benchmark::State& state) {
    const Package& p = package();
    for (auto _ : state) {
        pack::diag::Report r;
        pack_tools::check::text_rules(p, r);
        benchmark::DoNotOptimize(r);
    }
}

void CheckStoryRules(benchmark::State& state) {
    const Package& p = package();
    for (auto _ : state) {
        pack::diag::Report r;
        pack::triggers::check(p, r);
        benchmark::DoNotOptimize(r);
    }
}

void CheckTrialCompile(benchmark::State& state) {
    const Package& p = package();
    for (auto _ : state) {
        pack::diag::Report r;
        pack_tools::check::check_stories(p, r);
        benchmark::DoNotOptimize(r);
    }
}

void CheckMaps(benchmark::State& state) {
    const Package& p = package();
    for (auto _ : state) {
        pack::diag::Report r;
        pack_tools::map_check::check_maps(p, r);
        benchmark::DoNotOptimize(r);
    }
}

struct Walk {
    pack_tools::reach::Story story;
    rules::map::TileMap map;
};

Walk walk() {
    const Package& p = package();
    auto story = pack_tools::reach::story(p, "m0");
    const std::vector<std::uint8_t> codes(std::size_t(SIDE) * SIDE, 5);
    auto map = pack_tools::reach::foot_map(p, "m0", SIDE, SIDE, codes);
    if (!story.ok() || !map.ok()) return {};
    return {std::move(*story), std::move(*map)};
}

void ReachAllSites(benchmark::State& state) {
    const Walk w = walk();
    state.counters["sites"] = static_cast<double>(w.story.sites.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(pack_tools::reach::unreached(w.map, w.story.hero[0], w.story.hero[1], w.story.sites));
}

void ReachFloodPerSite(benchmark::State& state) {
    const Walk w = walk();
    for (auto _ : state)
        for (const auto& s : w.story.sites) {
            const std::vector<pack_tools::reach::Site> one{s};
            benchmark::DoNotOptimize(pack_tools::reach::unreached(w.map, w.story.hero[0], w.story.hero[1], one));
        }
}

// 64 MiB in 64 files of 1 MiB.
pack::files::Files big_files() {
    pack::files::Files f;
    for (int i = 0; i < 64; ++i)
        f.files["art/p" + std::to_string(100 + i) + ".png"] = std::string(1u << 20, char('a' + i % 26));
    return f;
}

void HashFileByFile(benchmark::State& state) {
    const auto f = big_files();
    for (auto _ : state) benchmark::DoNotOptimize(pack_tools::open::package_hash(f));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (64 << 20));
}

void HashJoinedCopy(benchmark::State& state) {
    const auto f = big_files();
    std::string joined;
    for (const auto& [path, bytes] : f.files) {
        joined += path;
        joined += '\0';
        joined += bytes;
        joined += '\0';
    }
    if (digest::fnv1a(joined) != pack_tools::open::package_hash(f)) state.SkipWithError("hashes differ");
    for (auto _ : state) benchmark::DoNotOptimize(digest::fnv1a(joined));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (64 << 20));
}

}  // namespace

BENCHMARK(ParseReference)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckStoryRules)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckTrialCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(ReachAllSites)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReachFloodPerSite)->Unit(benchmark::kMicrosecond);
BENCHMARK(HashFileByFile)->Unit(benchmark::kMillisecond);
BENCHMARK(HashJoinedCopy)->Unit(benchmark::kMillisecond);
