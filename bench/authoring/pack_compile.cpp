// compile_map of a 200 × 200 map (255 armies, 400 buildings, 6,000 objects,
// 55 units) against reading the same package's files (Files::load and
// Package::parse, map.toml included), the work that always comes before it.
// Aim: the compile under 0.5× of the reading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace morvek_test::pack_compile;

constexpr std::uint32_t SIDE = 200;

std::string cell(std::uint32_t i) {
    return "[" + std::to_string(i % SIDE) + ", " + std::to_string((i / SIDE) % SIDE) + "]";
}

struct Big {
    std::map<std::string, std::string> files;
    pack::load::Package package;  // the files parsed
};

const Big& big() {
    static const Big b = [] {
        Big out;
        std::string units, texts = "[unit]\n";
        for (int i = 0; i < 55; ++i) {
            const std::string id = "u" + std::to_string(i);
            units += "[[unit]]\nid = \"" + id + "\"\nbase = \"" + (i == 0 ? "qm:knight" : "u" + std::to_string(i - 1)) +
                     "\"\nname = \"unit." + id + "\"\nhits = " + std::to_string(10 + i) + "\n\n";
            texts += id + " = \"Unit " + id + "\"\n";
        }
        texts += "[map]\ntitle = \"T\"\nbuilding = \"B\"\narmy = \"A\"\n";
        std::string toml =
            "title = \"map.title\"\nstart_date = \"1300-04-01\"\n"
            "relations = [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]\n"
            "victory = { kind = \"defeat_all\" }\n"
            "hero = { cell = [1, 1], classes = [\"knight\"], gold = 500, mana = 20 }\n";
        for (std::uint32_t i = 0; i < 6000; ++i)
            toml += std::string("[[object]]\nkind = \"") + (i % 2 ? "trees" : "hills") +
                    "\"\ncell = " + cell((i * 7919) % SIDE + SIDE * ((i * 104729) % SIDE)) + "\n";
        for (std::uint32_t i = 0; i < 400; ++i)
            toml +=
                "[[building]]\nid = \"b" + std::to_string(i) + "\"\ntype = \"" + (i % 3 ? "fort" : "village") +
                "\"\nname = \"map.building\"\ncell = " +
                cell((i * 37) % SIDE + 5 + SIDE * ((i * 53) % (SIDE - 10) + 5)) +
                "\nfaction = \"enemy\"\nincome = 100\ngarrison = [{ unit = \"u3\", level = 2, count = 5 }, { unit = "
                "\"qm:knight\", level = 1, count = 2 }]\nrecruit = [{ unit = \"u4\", start = 1, max = 3 }]\n";
        for (std::uint32_t i = 0; i < 255; ++i)
            toml += "[[army]]\nid = \"a" + std::to_string(i) +
                    "\"\nname = \"map.army\"\ncell = " + cell((i * 13) % SIDE + SIDE * ((i * 29) % SIDE)) +
                    "\nfaction = \"" + (i % 2 ? "enemy" : "ally") + "\"\nmodel = \"" + (i % 3 ? "feudal" : "bandits") +
                    "\"\ngold = 300\ntroops = [{ unit = \"u" + std::to_string(i % 55) +
                    "\", level = 3, count = 10 }, { unit = \"u1\", level = 1, count = 4 }]\n";
        out.files = {{"package.toml",
                      "id = \"big\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"Big\"\nauthor = \"a\"\n"
                      "license = \"MIT\"\n"},
                     {"units/units.toml", units},
                     {"texts/en.toml", texts},
                     {"maps/m/map.toml", toml},
                     {"maps/m/terrain.png", terrain_png(SIDE, SIDE)}};
        pack::files::Files set;
        set.files = out.files;
        out.package = pack::load::Package::parse(std::move(set)).first;
        return out;
    }();
    return b;
}

void BM_CompileMap(benchmark::State& state) {
    const Big& b = big();
    if (!b.package.maps.contains("m") || !b.package.maps.at("m").map) {
        state.SkipWithError(b.package.report.to_text().c_str());
        return;
    }
    for (auto _ : state) {
        auto c = pack_tools::compile::compile_map(b.package, tables(), "en", "m");
        if (!c.ok() || c->scenario.objects.size() != 6000)
            state.SkipWithError(c.ok() ? "wrong scenario" : "compile failed");
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CompileMap)->Unit(benchmark::kMillisecond);

// The reference: the package's files loaded from a folder and parsed.
void BM_ReadPackageReference(benchmark::State& state) {
    morvek_test::TempDir dir("pack-compile-bench");
    for (const auto& [path, bytes] : big().files) {
        fs::create_directories((dir.path() / path).parent_path());
        std::ofstream(dir.path() / path, std::ios::binary) << bytes;
    }
    for (auto _ : state) {
        auto files = pack::files::Files::load(dir.path());
        if (!files.ok()) {
            state.SkipWithError("load failed");
            break;
        }
        auto [package, problems] = pack::load::Package::parse(std::move(*files));
        if (package.units.size() != 55) state.SkipWithError("parse failed");
        if (!package.maps.at("m").map) state.SkipWithError("map.toml does not parse");
        benchmark::DoNotOptimize(package);
    }
}
BENCHMARK(BM_ReadPackageReference)->Unit(benchmark::kMillisecond);

}  // namespace
