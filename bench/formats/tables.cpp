// Reading a full install's worth of rule tables (units, items, spells,
// global options) against the bare floor: reading the same files and
// scanning them for line ends. Also the ini reading alone (its share of the
// whole), and a section of many keys, which must read in linear time.
// In turns, checked to give the same rows: the tables against a plain
// reader doing the same work (cp1251 decode by iconv's table, then sections, keys
// and values into rows of std::string in std::map; aim: within 1.0x), and
// against reading and decoding alone (aim: within 3x).
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

#include "bench/support/paired.hpp"
#include "formats/qm/data/build.hpp"
#include "formats/qm/data/global_options.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/text/ini.hpp"
#include "formats/qm/text/text.hpp"

namespace {

namespace fs = std::filesystem;

struct Writer {
    std::string bytes;
    void line(const std::string& utf8) {
        bytes += qm::text::encode_any(utf8);
        bytes += "\r\n";
    }
    void kv(const std::string& k, const std::string& v) { line(k + "=" + v); }
};

const char* STATS[] = {"Hits",       "AttackBlow", "DefenceBlow", "AttackShot",   "DefenceShot",      "MagicPower",
                       "Initiative", "Manevres",   "ProtectLife", "ProtectDeath", "ProtectElemental", "Regen",
                       "Vampirizm"};

std::string units_file(int n) {
    Writer w;
    w.line("; Юниты");
    for (int i = 1; i <= n; ++i) {
        const std::string name = "Воин номер " + std::to_string(i);
        w.line("[" + name + "]");
        w.kv("GlobalIndex", std::to_string(i));
        w.kv("Name", name);
        w.kv("Descript", "Опытный воин, который умеет сражаться в первом ряду и защищать стрелков от врага.");
        w.kv("IconIndex", std::to_string(i));
        w.kv("Cost", std::to_string(20 * i));
        w.kv("CostMultipler", "3");
        w.kv("CostGoldDiv", "2");
        w.kv("StartExpirience", std::to_string(10 * i));
        w.kv("LevelMultipler", "15");
        for (const char* s : STATS) w.kv(s, std::to_string(i % 17 + 3));
        w.kv("Magic", i % 3 ? "LifeMagic" : "");
        w.kv("MagicDirection", "ToEnemy");
        w.kv("Nature", i % 5 ? "People" : "Undead");
        w.kv("Bonus", i % 4 ? "SpearDefense" : "");
        w.kv("Surrender", "30");
        w.kv("d-Hits", "2");
        w.kv("d-AttackBlow", "1");
        w.kv("Evasion", "5");
        if (i + 1 <= n) {
            w.kv("NextUnit1", "Воин номер " + std::to_string(i + 1));
            w.kv("NextUnit1Level", "3");
        }
        if (i + 2 <= n) {
            w.kv("NextUnit3", "Воин номер " + std::to_string(i + 2));
            w.kv("NextUnit3Level", "5");
        }
        w.kv("Graphics", "unit" + std::to_string(i));
        w.line("");
    }
    return w.bytes;
}

std::string items_file(int n) {
    Writer w;
    w.line("; Предметы");
    for (int i = 1; i <= n; ++i) {
        const std::string name = "Меч героя " + std::to_string(i);
        w.line("[" + name + "]");
        w.kv("GlobalIndex", std::to_string(i));
        w.kv("Type", "BlowWeapon");
        w.kv("Name", name);
        w.kv("Descript", "Старинный меч, выкованный мастерами северных гор.");
        w.kv("Icon", "Items/sword" + std::to_string(i) + ".png");
        w.kv("Cost", std::to_string(100 + i));
        w.kv("Bonus", i % 7 ? "" : "HorseAtack");
        w.kv("Magic", "");
        w.kv("d-AttackBlow", "3");
        w.kv("p-Initiative", "10");
        w.kv("f-Hits", i % 9 ? "" : "50");
        w.kv("Sources", "market");
        w.line("");
    }
    return w.bytes;
}

std::string spells_file(int n) {
    Writer w;
    for (int i = 1; i <= n; ++i) {
        const std::string name = "Заклинание " + std::to_string(i);
        w.line("[" + name + "]");
        w.kv("Name", name);
        w.kv("Type", i % 3 ? "Life" : "Chaos");
        w.kv("CostGold", std::to_string(100 * i));
        w.kv("CostMana", std::to_string(i));
        for (int k = 1; k <= 3; ++k) {
            w.kv("Icon" + std::to_string(k), "spell" + std::to_string(i));
            w.kv("ColorC" + std::to_string(k), "255,128,0");
            w.kv("Effect" + std::to_string(k), "Fire, 1, 2, 3, 4, 5, 6, 7");
        }
        w.kv("TimeWork", "60");
        w.kv("TimeCast", "1");
        w.kv("Target", "OneEnemy");
        w.kv("DeltaFixedHits", "-15");
        w.kv("d-Hits", "3");
        w.kv("p-LifeLose", "5");
        w.kv("Descript", "Огненный шар обжигает врага.");
        w.line("");
    }
    return w.bytes;
}

std::string global_file() {
    Writer w;
    w.line("[AIArmyGeneration]");
    for (int i = 0; i < 20; ++i) w.kv("Army" + std::to_string(i), "1, 2, 3, 4, 5, 6, 7, 8");
    w.line("[GlobalOptions]");
    for (const char* k :
         {"WizardMainSpell",   "BlessMainSpell",        "BlessNextSpell",      "CurseMainSpell",
          "CurseNextSpell",    "DecSpellLife",          "DecSpellDeath",       "DecSpellelemental",
          "MinSpellLife",      "MinSpellDeath",         "MinSpellElemental",   "CrazyAI",
          "Row2Def",           "BattleEndTurn",         "ZeroDensity",         "HealingConst",
          "HealingTime",       "ResurectConst",         "MaxTimeResurection",  "NeedUpkeepDay",
          "MaxTimeNotUpkeep",  "VictoryGoldDiv",        "MinVictoryGold",      "CostRecrutDiv",
          "CostMercenaryDiv",  "MaxDayCountForNewUnit", "GarrisonAutoHeal",    "ShotWeaponRange",
          "AIDistance0",       "AIDistance1",           "AIDistance2",         "AIGetPathDistance",
          "MainExpCorrection", "ExpCorrection",         "AIExpiriencePercent", "HeroExpirienceModificator",
          "ItemSaleCost"})
        w.kv(k, "25");
    for (const char* k :
         {"MinAtackArmyTarget", "MinAtackCastleTarget", "MinRandomTarget", "MinTalkingTarget", "MinHealingTarget",
          "MaxHealingTarget", "MinGarrisonTarget", "MaxGarrisonTarget", "MinPurchaseTarget", "MaxPurchaseTarget",
          "GoldPurchaseTarget", "MinVillageTarget", "MaxVillageTarget", "GoldVillageTarget"})
        w.kv(k, "10,20,30,40,50");
    w.line("[BattleEffects]");
    for (int i = 0; i < 7; ++i) w.kv("Effect" + std::to_string(i), "--KUSKI, 0, -70, -150, -200, 20");
    w.line("[Costs]");
    w.kv("ShipCost", "250");
    return w.bytes;
}

struct Install {
    fs::path dir;
    std::vector<fs::path> files;  // units, items, spells, global options
    size_t bytes = 0;

    Install() {
        dir = fs::temp_directory_path() / ("morvek-bench-tables-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::pair<const char*, std::string> all[] = {
            {"Rus_Units.ini", units_file(100)},
            {"Rus_Artefacts.ini", items_file(170)},
            {"Rus_Spells.ini", spells_file(35)},
            {"_Global.ini", global_file()},
        };
        for (const auto& [name, content] : all) {
            files.push_back(dir / name);
            FILE* f = std::fopen(files.back().c_str(), "wb");
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
            bytes += content.size();
        }
    }
    ~Install() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Each iteration frees everything it built; without this glibc hands the
// heap top back to the system (and unmaps its big blocks) every time, and
// the loop would measure the system handing fresh pages back in (an install
// load reads once and keeps its tables).
void keep_heap() {
    static const int no_trim = mallopt(M_TRIM_THRESHOLD, 256 << 20) + mallopt(M_MMAP_THRESHOLD, 64 << 20);
    (void)no_trim;
}

const Install& install() {
    keep_heap();
    static const Install i;
    return i;
}

std::string read_file(const fs::path& p) {
    std::string out;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return out;
    std::fseek(f, 0, SEEK_END);
    out.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    const size_t n = std::fread(out.data(), 1, out.size(), f);
    out.resize(n);
    std::fclose(f);
    return out;
}

void BM_ReadAndScanLineEnds(benchmark::State& state) {
    const Install& in = install();
    for (auto _ : state) {
        size_t lines = 0;
        for (const auto& p : in.files) {
            const std::string bytes = read_file(p);
            const char* at = bytes.data();
            const char* end = at + bytes.size();
            while (const void* cr = std::memchr(at, '\r', static_cast<size_t>(end - at))) {
                ++lines;
                at = static_cast<const char*>(cr) + 1;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.bytes));
}
BENCHMARK(BM_ReadAndScanLineEnds);

// The four tables' rows as a load builds them, each from `ini(i)`, the Ini
// of file i; how many rows there are.
template <class IniOf>
size_t build_rows(IniOf&& ini) {
    auto units = qm::data::parse_units(ini(0));
    auto items = qm::data::parse_artefacts(ini(1));
    const auto spells = qm::data::parse_spells(ini(2));
    const auto options = qm::data::GlobalOptions::from_ini(ini(3));
    qm::data::apply_build(units.value, items.value, false);
    benchmark::DoNotOptimize(options.value.healing_const);
    return units.value.size() + items.value.size() + spells.value.size();
}

void BM_ReadTables(benchmark::State& state) {
    const Install& in = install();
    size_t rows = 0;
    for (auto _ : state)
        rows = build_rows([&](size_t i) { return qm::text::ini::Ini::from_cp1251(read_file(in.files[i])); });
    if (rows != 305) state.SkipWithError("the synthetic tables did not read into 305 rows");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.bytes));
}
BENCHMARK(BM_ReadTables);

// The ini reading alone, to tell its share of the whole from the rows'.
void BM_ReadIniOnly(benchmark::State& state) {
    const Install& in = install();
    for (auto _ : state) {
        size_t sections = 0;
        for (const auto& p : in.files) sections += qm::text::ini::Ini::from_cp1251(read_file(p)).sections.size();
        benchmark::DoNotOptimize(sections);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.bytes));
}
BENCHMARK(BM_ReadIniOnly);

// The rows alone, from files read and split once: the other share.
void BM_RowsOnly(benchmark::State& state) {
    const Install& in = install();
    std::vector<qm::text::ini::Ini> inis;
    for (const auto& p : in.files) inis.push_back(qm::text::ini::Ini::from_cp1251(read_file(p)));
    size_t rows = 0;
    for (auto _ : state) rows = build_rows([&](size_t i) -> const qm::text::ini::Ini& { return inis[i]; });
    if (rows != 305) state.SkipWithError("the synthetic tables did not read into 305 rows");
}
BENCHMARK(BM_RowsOnly);

// The file's bytes from cp1251 into UTF-8, byte by byte through a table of
// the upper half that iconv filled once.
std::string decoded(const std::string& bytes) {
    static const std::array<std::string, 128> upper = [] {
        std::array<std::string, 128> t;
        iconv_t cd = iconv_open("UTF-8", "CP1251");
        for (int b = 0x80; b < 0x100; ++b) {
            char from = char(b), room[8];
            char *in = &from, *to = room;
            size_t in_left = 1, out_left = sizeof room;
            if (iconv(cd, &in, &in_left, &to, &out_left) != size_t(-1)) t[size_t(b - 0x80)].assign(room, to);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
        return t;
    }();
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80) out += c;
        else out += upper[size_t(static_cast<unsigned char>(c) - 0x80)];
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A table's rows the plain way: each section's keys and values, in file
// order of sections.
using PlainRow = std::map<std::string, std::string>;
std::vector<std::pair<std::string, PlainRow>> plain_rows(const std::string& text) {
    std::vector<std::pair<std::string, PlainRow>> rows;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = trimmed(std::string_view(text).substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            rows.emplace_back(std::string(line.substr(1, line.size() - 2)), PlainRow());
        } else if (const size_t eq = line.find('='); eq != std::string_view::npos && !rows.empty()) {
            rows.back().second[std::string(trimmed(line.substr(0, eq)))] = std::string(trimmed(line.substr(eq + 1)));
        }
    }
    return rows;
}

// Our rows hold what the plain rows hold: every unit's, item's and spell's
// name and gold cost, and the healing constant.
bool same_rows(const std::vector<std::vector<std::pair<std::string, PlainRow>>>& plain, const Install& in) {
    const auto ini = [&](size_t i) { return qm::text::ini::Ini::from_cp1251(read_file(in.files[i])); };
    const auto units = qm::data::parse_units(ini(0)).value;
    const auto items = qm::data::parse_artefacts(ini(1)).value;
    const auto spells = qm::data::parse_spells(ini(2)).value;
    const auto options = qm::data::GlobalOptions::from_ini(ini(3)).value;
    if (units.size() != plain[0].size() || items.size() != plain[1].size() || spells.size() != plain[2].size())
        return false;
    for (size_t i = 0; i < units.size(); ++i)
        if (!(units[i].name == plain[0][i].second.at("Name")) ||
            units[i].cost != std::stoi(plain[0][i].second.at("Cost")))
            return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (!(items[i].name == plain[1][i].second.at("Name")) ||
            items[i].cost != std::stoi(plain[1][i].second.at("Cost")))
            return false;
    for (size_t i = 0; i < spells.size(); ++i)
        if (!(spells[i].name == plain[2][i].second.at("Name")) ||
            spells[i].cost_gold != std::stoi(plain[2][i].second.at("CostGold")))
            return false;
    for (const auto& [name, row] : plain[3])
        if (name == "GlobalOptions" && options.healing_const != std::stoi(row.at("HealingConst"))) return false;
    return true;
}

// The tables read in turns against `reference`.
template <class Reference>
void tables_against(benchmark::State& state, const Install& in, Reference&& reference) {
    morvek_bench::paired(state, reference, [&] {
        benchmark::DoNotOptimize(
            build_rows([&](size_t i) { return qm::text::ini::Ini::from_cp1251(read_file(in.files[i])); }));
    });
}

void BM_TablesAgainstPlainReader(benchmark::State& state) {
    const Install& in = install();
    std::vector<std::vector<std::pair<std::string, PlainRow>>> plain;
    for (const auto& p : in.files) plain.push_back(plain_rows(decoded(read_file(p))));
    if (!same_rows(plain, in)) return state.SkipWithError("the tables and the plain rows differ");
    tables_against(state, in, [&] {
        size_t rows = 0;
        for (const auto& p : in.files) rows += plain_rows(decoded(read_file(p))).size();
        benchmark::DoNotOptimize(rows);
    });
}
BENCHMARK(BM_TablesAgainstPlainReader)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_TablesAgainstReadAndDecode(benchmark::State& state) {
    const Install& in = install();
    std::string utf8;
    for (const auto& p : in.files) utf8 += decoded(read_file(p));
    if (utf8.find("Воин номер 100") == std::string::npos) return state.SkipWithError("the decode lost the names");
    tables_against(state, in, [&] {
        size_t bytes = 0;
        for (const auto& p : in.files) bytes += decoded(read_file(p)).size();
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_TablesAgainstReadAndDecode)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// One section of n keys outside the schema, read as a unit row: the cost per
// key must stay flat as n grows.
void BM_ManyKeysInOneSection(benchmark::State& state) {
    keep_heap();
    Writer w;
    w.line("[Big]");
    w.kv("GlobalIndex", "1");
    w.kv("Name", "Big");
    w.kv("StartExpirience", "1");
    w.kv("Cost", "1");
    for (int64_t i = 0; i < state.range(0); ++i) w.kv("Key" + std::to_string(i * 7919 % state.range(0)), "1");
    for (auto _ : state) {
        const auto ini = qm::text::ini::Ini::from_cp1251(w.bytes);
        const auto units = qm::data::parse_units(ini);
        benchmark::DoNotOptimize(units.value.front().extra.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyKeysInOneSection)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace
