// compile_map of a 200 × 200 map (255 armies, 400 buildings, 6,000 objects,
// 55 units) against reading the same package's files (Files::load and
// Package::parse), the work that always comes before it. Aim: the compile
// under 0.5× of the reading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pack/compile/compile.hpp"
#include "pack/files/files.hpp"
#include "pack/load/package.hpp"
#include "support/pack/compile/fixture.hpp"
#include "support/temp_dir.hpp"
#include "toml/document.hpp"

namespace {

namespace fs = std::filesystem;
using namespace morvek_test::pack_compile;

constexpr std::uint32_t SIDE = 200;

std::string cell(std::uint32_t i) {
    return "[" + std::to_string(i % SIDE) + ", " + std::to_string((i / SIDE) % SIDE) + "]";
}

struct Big {
    pack::load::Package package;
    std::map<std::string, std::string> files;  // the same package as files
};

const Big& big() {
    static const Big b = [] {
        Big out;
        pack::load::Package& p = out.package;
        std::string units, texts = "[unit]\n";
        for (int i = 0; i < 55; ++i) {
            const std::string id = "u" + std::to_string(i);
            auto u = unit(id, i == 0 ? "qm:knight" : "u" + std::to_string(i - 1));
            u.name = "unit." + id;
            u.hits = 10 + i;
            add_unit(p, u);
            p.texts["en"]["unit." + id] = "Unit " + id;
            units += "[[unit]]\nid = \"" + id + "\"\nbase = \"" + (i == 0 ? "qm:knight" : "u" + std::to_string(i - 1)) +
                     "\"\nname = \"unit." + id + "\"\nhits = " + std::to_string(10 + i) + "\n\n";
            texts += id + " = \"Unit " + id + "\"\n";
        }
        for (const char* k : {"map.title", "map.building", "map.army"}) p.texts["en"][k] = k;
        texts += "[map]\ntitle = \"map.title\"\nbuilding = \"B\"\narmy = \"A\"\n";
        auto m = map_file();
        std::string toml = "title = \"map.title\"\nstart_date = \"1300-04-01\"\nrelations = [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]\n"
                           "[hero]\ncell = [1, 1]\nclasses = [\"knight\"]\ngold = 500\nmana = 20\n[victory]\nkind = \"defeat_all\"\n";
        for (std::uint32_t i = 0; i < 6000; ++i) {
            pack::map::ObjectSpec o;
            o.kind = i % 2 ? "trees" : "hills";
            o.cell = {(i * 7919) % SIDE, (i * 104729) % SIDE};
            m.object.push_back(o);
            toml += "[[object]]\nkind = \"" + *o.kind + "\"\ncell = " + cell(o.cell[0] + SIDE * o.cell[1]) + "\n";
        }
        for (std::uint32_t i = 0; i < 400; ++i) {
            auto bl = building("b" + std::to_string(i), i % 3 ? "fort" : "village");
            bl.cell = {(i * 37) % SIDE + 5, (i * 53) % (SIDE - 10) + 5};
            bl.garrison = {{"u3", 2, 5}, {"qm:knight", 1, 2}};
            bl.recruit = {{"u4", 1, 3}};
            bl.income = 100;
            m.building.push_back(bl);
            toml += "[[building]]\nid = \"" + bl.id + "\"\ntype = \"" + bl.type + "\"\nname = \"map.building\"\ncell = " +
                    cell(bl.cell[0] + SIDE * bl.cell[1]) +
                    "\nfaction = \"enemy\"\nincome = 100\ngarrison = [{ unit = \"u3\", level = 2, count = 5 }, { unit = "
                    "\"qm:knight\", level = 1, count = 2 }]\nrecruit = [{ unit = \"u4\", start = 1, max = 3 }]\n";
        }
        for (std::uint32_t i = 0; i < 255; ++i) {
            auto a = army("a" + std::to_string(i), i % 2 ? "enemy" : "ally", i % 3 ? "feudal" : "bandits");
            a.cell = {(i * 13) % SIDE, (i * 29) % SIDE};
            a.troops = {{"u" + std::to_string(i % 55), 3, 10}, {"u1", 1, 4}};
            a.gold = 300;
            m.army.push_back(a);
            toml += "[[army]]\nid = \"" + a.id + "\"\nname = \"map.army\"\ncell = " + cell(a.cell[0] + SIDE * a.cell[1]) +
                    "\nfaction = \"" + a.faction + "\"\nmodel = \"" + a.model + "\"\ngold = 300\ntroops = [{ unit = \"" +
                    a.troops[0].unit + "\", level = 3, count = 10 }, { unit = \"u1\", level = 1, count = 4 }]\n";
        }
        add_map(p, "m", SIDE, SIDE, m);
        out.files = {{"package.toml", "id = \"big\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"Big\"\nauthor = \"a\"\n"
                                      "license = \"MIT\"\n"},
                     {"units/units.toml", units},
                     {"texts/en.toml", texts},
                     {"maps/m/map.toml", toml},
                     {"maps/m/terrain.png", p.files.files.at("maps/m/terrain.png")}};
        return out;
    }();
    return b;
}

void BM_CompileMap(benchmark::State& state) {
    const Big& b = big();
    for (auto _ : state) {
        auto c = pack::compile::compile_map(b.package, tables(), "en", "m");
        if (!c.ok() || c->scenario.objects.size() != 6000) state.SkipWithError(c.ok() ? "wrong scenario" : "compile failed");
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
        // stand-in: Package::parse does not read maps yet; the bare TOML
        // parse of map.toml stands for the map reader's share.
        auto map = toml_doc::parse(package.files.files.at("maps/m/map.toml"));
        if (!map.ok()) state.SkipWithError("map.toml does not parse");
        benchmark::DoNotOptimize(package);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_ReadPackageReference)->Unit(benchmark::kMillisecond);

}  // namespace
