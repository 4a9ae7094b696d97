// Small packages for the compiler's tests and benchmark: units a, b and c,
// two items, and maps whose terrain is drawn in the default palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/map/map.hpp"
#include "packages/pack/read/read.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace morvek_test::pack_compile {

inline pack::refs::Ref ref(std::string_view text) { return *pack::refs::Ref::parse(text); }

inline pack::content::UnitSpec unit(std::string id, std::string_view base) {
    pack::content::UnitSpec u;
    u.id = id;
    u.base = ref(base);
    u.name = "unit." + id;
    return u;
}

inline pack::content::ItemSpec item(std::string id, std::string_view base) {
    pack::content::ItemSpec i;
    i.id = id;
    i.base = ref(base);
    i.name = "item." + id;
    return i;
}

inline void add_unit(pack::load::Package& p, pack::content::UnitSpec u) {
    const auto line = static_cast<std::uint32_t>(p.units.size() * 4 + 1);
    p.units.push_back({"units/" + u.id + ".toml", std::move(u), line});
}
inline void add_item(pack::load::Package& p, pack::content::ItemSpec i) {
    const auto line = static_cast<std::uint32_t>(p.items.size() * 3 + 1);
    p.items.push_back({"items/" + i.id + ".toml", std::move(i), line});
}

inline std::string terrain_png(std::uint32_t w, std::uint32_t h, std::uint8_t code = 5) {
    const pack::terrain::TerrainGrid grid{std::vector<std::uint8_t>(std::size_t(w) * h, code), w, h};
    const auto png = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    return std::string(png.begin(), png.end());
}

// A record of a map list, at no place in a file.
template <class T>
pack::read::Spanned<T> placed(T value) {
    return {{}, std::move(value)};
}

// A map with a title, a start date, a hero knight at (1, 1) and a
// defeat_all victory; relations row r holds r+1 in every place.
inline pack::map::MapFile map_file() {
    pack::map::MapFile m;
    m.title = "map.title";
    m.start_date = "1300-04-01";
    for (std::size_t i = 0; i < 16; ++i)
        m.relations[i / 4][i % 4] = static_cast<std::int8_t>(static_cast<int>(i / 4) - 1);
    m.hero.cell = {1, 1};
    m.hero.classes = {"knight"};
    m.hero.gold = 500;
    m.hero.mana = 20;
    return m;
}

inline void add_map(pack::load::Package& p, const std::string& id, std::uint32_t w, std::uint32_t h,
                    pack::map::MapFile m) {
    p.files.files["maps/" + id + "/terrain.png"] = terrain_png(w, h);
    p.files.files["maps/" + id + "/map.toml"] = "title = \"map.title\"\n";
    p.maps[id] = pack::map::MapEntry{id, "maps/" + id + "/map.toml", std::move(m), std::nullopt, {}};
}

inline pack::map::BuildingSpec building(std::string id, std::string type, std::string faction = "enemy") {
    pack::map::BuildingSpec b;
    b.id = std::move(id);
    b.type = std::move(type);
    b.name = "map.building";
    b.cell = {3, 3};
    b.faction = std::move(faction);
    return b;
}

inline pack::map::ArmySpec army(std::string id, std::string faction = "enemy", std::string model = "feudal") {
    pack::map::ArmySpec a;
    a.id = std::move(id);
    a.name = "map.army";
    a.cell = {4, 2};
    a.faction = std::move(faction);
    a.model = std::move(model);
    return a;
}

// Units a (a militiaman with 30 hits), b (a copy of a) and c (a knight);
// items sword and sword2; maps small (50 × 50) and big (100 × 50), sizes the
// terrain picture allows.
inline pack::load::Package package() {
    pack::load::Package p;
    auto a = unit("a", "qm:militiaman");
    a.hits = 30;
    add_unit(p, a);
    add_unit(p, unit("b", "a"));
    add_unit(p, unit("c", "qm:knight"));
    add_item(p, item("sword", "qm:item/sword_winner"));
    add_item(p, item("sword2", "sword"));
    auto& en = p.texts["en"];
    for (const char* k : {"unit.a", "unit.b", "unit.c", "unit.d", "unit.x", "unit.y", "unit.p", "unit.q", "item.sword",
                          "item.sword2", "item.i"})
        en[k] = std::string("T:") + k;
    en["map.title"] = "The Ford";
    en["map.building"] = "Hollow";
    en["map.army"] = "Raiders";
    en["map.leader"] = "Olmar";
    en["map.won"] = "The ford is ours.";
    add_map(p, "small", 50, 50, map_file());
    add_map(p, "big", 100, 50, map_file());
    return p;
}

inline pack_tools::compile::BaseTables& tables() {
    static pack_tools::compile::BaseTables b = pack_tools::compile::BaseTables::builtin();
    return b;
}

// A TOML text as a free table (the form raw tables reach the compiler in).
inline pack::read::FreeTable table(std::string_view toml) {
    auto t = pack::read::read_file<pack::read::FreeTable>(toml);
    return t ? *t : pack::read::FreeTable{};
}

}  // namespace morvek_test::pack_compile
