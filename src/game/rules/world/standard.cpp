// The built-in demo world: a 64 × 44 hex map drawn as a picture, eight
// locations on its marks and two bandit gangs.
#include <algorithm>
#include <string>

#include "core/diag/panic.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/world/world.hpp"

namespace rules::world {

namespace {

constexpr std::string_view PICTURE =
    "^^T^^^^^T^...........TTTTTTTTTTTTTTTTTTTTTTT^.^^^^.^^^^.^T^^T^^^\n"
    "^^^^^^^^T^^..........TTTTTTTTTTTTTTTTTTTTTTTT^^^^^^^...TT^TT^^^T\n"
    "T^^T^^^^^T^............TTTTTTTTT.TTTTTTTTTTT^^^^^^^^.^^^^^T^T^^T\n"
    "TTTTTTTT............M.TTTTTTTTTT.T....TTTTTT^^.^^^^^^^^^^^^^^^^^\n"
    "TTTTTTTTT............=TTTTTTTTTTT.T..TTTTTTTT.................TT\n"
    "TTTTT.TTT..TT.......=.TTTTTTTTTTT....TTTTTTTT.................TT\n"
    "TTTT.....TTTT........=.TTTTTTTT.T.....TTTTTTTT.................T\n"
    "TTTTT.C=...TT.......=..TTTTTTTTTT......TTTTTT..................T\n"
    "TTTT....==.TTTT....==.TTTTTT.TTT......TTTTTTT..................T\n"
    "TTTTT...T======...=...TTTTTTT..T......TTTTTT...................T\n"
    "TTTT....T......======T.TTTTT........=========B..................\n"
    ".T.TT.T..T..........======T...======..=..TTT..................TT\n"
    ".....TTTT...........TTTTTT=====.....T..=..............T.TTT...TT\n"
    "....TTTTT........TTTTTTTTT.=........T..=..............TTTTTTT.TT\n"
    ".....TTTTT.......T.TTTTTTTT=......TT.T.=............TTTTTTTTTTTT\n"
    "....TTTT........T.TTTTTTTT=........TTTT=............TT.TTTTTTTTT\n"
    "...TTTTTT......TTTTTTTTTTT=T......TTTTTT=T....T...TTTTTTTTTTTTT.\n"
    "TTTT.TTT.......TTTTTTTTTT=TTTT.TTTTTTTT=......TTTTTTTTTTTTTTTT.T\n"
    "TTTTT.TT.......TTTTTTTTTT=TTTTTTTTTTTTTT=.TTTTTTTTTTTTTTTTTTTTTT\n"
    "TTTTTT.T....T.TTTTTTTTTTT=TTTTTTTTTTTTT=...TTTTTTTTTTTTTTTTTTTT.\n"
    "TTTTTT...T...TTTTTTTTTTT.=TTTTTTTTTTTTT=TTTTTTTTTTTTTTTTTTTTTTTT\n"
    "TTTTTT.T.T...T.TTTTTTTT=A.TTTTTTTTTTTT=TTTTTTTTTTTTTTTTTTTTTTTTT\n"
    "TTTTTTT.....TT.TTTTT====.=TTTTTTTTTTTTT=TT==============TT..TTTT\n"
    "TTTTTTT.....TTT=====TTTT.=TTTTTTTTTTTT====.TTTTTTTTTTTT===+.TT..\n"
    "TTTTTTT.L=======TTTTTTT..T=TTTTTTTTTTTT=T.T.TTTTTTTTTTTTTT=..TT.\n"
    "TTTTTTT..TT.TTTTTTTTTTT...=TTTTTTTTTTTT==....TTTT^^^^TTTTT=...TT\n"
    ".TTTTTTTTTTTT.TTTTTTTT....T=TTTTTTTTTTTTT=...TTT.^^^^^TTTT=....T\n"
    "TTTTTTTTTTTT.TTTTTTTTT.....=..TT.TTTTTTTT=..T...^^^^^^TT..=....T\n"
    "..TTTTTTTTTT.TTTTTTTT.T.....=..TTTTTTTT.T.==.....^^^^^TTT.=.....\n"
    ".TTTTTTTTTTTTTTTTTTTT.....T.=..TTTTTTT.T.TT=T...T..TTTTTT=.....T\n"
    "..TTTTTTTTTTTTTTTTTTTTT..T.TT=TTT...T.TT.TTT=.TTTT.TT.T...=^^^..\n"
    "...TTTTTTTTTTTTTTT....TTTTTTT==TT..TTTTTTTTT=TTTTTT......=^^^^..\n"
    ".....TTTTTTTTTT.......TTTTTTTTT==.T...TTTTTTT=TTTTT......=^^^^^.\n"
    ".....T..TTTTTT.......TTTTTTTTTT.S=========TTT=TTTTT.....=..^^...\n"
    "......,,,,,,TTT......TTTTTTTTTTT..T...TTTT==T=TTTTT......=......\n"
    "..,,,,,,,,,,T,T,.....TTTTTTTTTTTTTT...TTTTT===TTTTT.....=.T.T...\n"
    ",,,,,,,,,,,T,,,,,,,...TTTT~~~~~TTT....TTTTTTT===TTTT.....=...T..\n"
    ",,,,,,,,,T,,,,,,,,,..TT~~~~~~~~~~T...TTTTTTTTTT===T.....=.......\n"
    ",,,,..,,,,T,,,,,,.,...T~~~~~~~~~~~TTT.TTTTTTTTTTTT==.....=......\n"
    ",,,,,,,,,,,,,,,,,,TTTT~~~~~~~~~~~~TTTTTT.TTTTTTTTT.=====G.......\n"
    ",,,,,,,,,.,,,,,,,,,TTT~~~~~~~~~~~~TTTTT.T....TTTTT...~~~........\n"
    "T,,T,,,,,,,,,,,T,~~~~~~~~~~~~~~~~TTTTTTT.....TTTT~~~~~~~~~~~~...\n"
    "~~T..,.,.,,,,..~~~~~~~~~~~~~~~~~~TTTTTT.......~~~~~~~~~~~~~~~~~~\n"
    "~~~~~.....T~~~~~~~~~~~~~~~~~~~~~~~~~TTT...~~~~~~~~~~~~~~~~~~~~~~\n";

constexpr const char* DEMO_UNITS[] = {"spearman", "archer",        "swordsman",   "healer",
                                      "bandit",   "bandit_archer", "bandit_chief"};

// Only after World::standard's check: every demo unit is there.
uint32_t demo_unit(const content::Content& c, std::string_view key) {
    auto id = c.unit_by_key(key);
    if (!id) diag::panic("demo unit '" + std::string(key) + "' missing");
    return *id;
}

Troop troop(uint32_t unit, uint8_t row, uint8_t col) {
    Troop t;
    t.unit = unit;
    t.level = 1;
    t.slot = {static_cast<formation::Row>(row), col};
    t.kind = content::WageKind::Recruit;
    return t;
}

}  // namespace

std::vector<Troop> gang(const content::Content& c) {
    uint32_t bandit = demo_unit(c, "bandit"), archer = demo_unit(c, "bandit_archer");
    return {troop(bandit, 0, 2), troop(bandit, 0, 3), troop(archer, 1, 2)};
}

base::Result<World, std::string> World::standard(const content::Content& c) {
    // Content other than the built-in one (an install's, a mod's) may lack
    // them: a demo replay or save opened over it is refused, not a crash.
    std::string missing;
    for (const char* k : DEMO_UNITS)
        if (!c.unit_by_key(k)) missing += (missing.empty() ? "" : ", ") + std::string(k);
    if (!missing.empty()) return base::err("the demo world needs units the game data lacks: " + missing);
    auto unit = [&](const char* k) { return demo_unit(c, k); };
    map::TileMap tiles = map::TileMap::parse(PICTURE);
    int32_t top = 0;
    for (const auto& it : c.items) top = std::max(top, it.cost);
    auto mark = [&](char32_t ch) -> std::array<int32_t, 2> {
        for (const auto& m : tiles.marks)
            if (m.character == ch) return {m.column, m.row};
        std::string s(1, static_cast<char>(ch));
        diag::panic("map has no '" + s + "'");
    };
    auto shop = [&] {
        Shop s;
        s.places.assign(12, std::nullopt);
        s.random = 6;
        s.price = {0, top};
        s.timer = 1;
        return s;
    };
    auto place = [&](const char* name, char32_t ch, LocationKind kind, Owner owner, uint8_t faction, int8_t attitude,
                     std::array<uint8_t, 2> picture, std::array<int32_t, 6> incomes) {
        Location l;
        l.name = std::string(i18n::tr(name));
        l.kind = kind;
        l.anchor = l.tile = mark(ch);
        l.size = {1, 1};
        l.owner = owner;
        l.faction = faction;
        l.attitude = attitude;
        l.relations = {1, 0, 0, 0};
        l.picture = picture;
        l.gold_income = incomes[0];
        l.gold_max = incomes[1];
        l.mana_income = incomes[2];
        l.mana_max = incomes[3];
        l.tribute_gold = incomes[4];
        l.tribute_mana = incomes[5];
        return l;
    };
    // Each row in its own barracks slot, as a map's six slots are.
    auto recruits = [](std::vector<uint32_t> units) {
        std::vector<Recruit> out;
        for (size_t k = 0; k < units.size(); ++k) out.push_back(Recruit{units[k], std::nullopt, 0, 0, uint8_t(k)});
        return out;
    };
    std::array<int32_t, 6> none{}, village{10, 10, 10, 10, 10, 10};
    std::vector<Location> ls;
    ls.push_back(place("Oakford", U'C', LocationKind::Castle, PlayerOwner{}, 1, 3, {3, 0}, {20, 20, 0, 0, 0, 0}));
    ls.back().recruits = recruits({unit("spearman"), unit("archer")});
    ls.back().shop = shop();
    ls.push_back(place("Greywall", U'G', LocationKind::Castle, NeutralOwner{}, 3, 1, {3, 2}, none));
    ls.back().recruits = recruits({unit("swordsman"), unit("archer")});
    ls.back().shop = shop();
    ls.back().spells = {3, 5};
    ls.push_back(place("Millbrook", U'M', LocationKind::Village, NeutralOwner{}, 3, 1, {2, 6}, village));
    ls.push_back(place("Ashford", U'A', LocationKind::Village, NeutralOwner{}, 3, 1, {2, 6}, village));
    ls.push_back(place("Saltmarsh", U'S', LocationKind::Village, NeutralOwner{}, 3, 1, {2, 6}, village));
    ls.push_back(place("St. Beor's church", U'+', LocationKind::Church, NeutralOwner{}, 3, 1, {7, 4}, none));
    ls.back().spells = {1, 2, 4};
    uint32_t bandit = unit("bandit"), archer = unit("bandit_archer"), chief = unit("bandit_chief");
    ls.push_back(place("Bandit camp", U'B', LocationKind::Camp, NeutralOwner{}, 4, -3, {12, 5}, none));
    ls.back().garrison = {troop(bandit, 0, 1), troop(bandit, 0, 2), troop(bandit, 0, 3), troop(archer, 1, 2),
                          troop(archer, 1, 3)};
    ls.back().treasure_gold = 100;
    ls.back().loot_rolls = 1;
    ls.push_back(place("Bandit lair", U'L', LocationKind::Camp, NeutralOwner{}, 4, -3, {12, 5}, none));
    ls.back().garrison = {troop(chief, 0, 2), troop(bandit, 0, 1), troop(bandit, 0, 3), troop(archer, 1, 1),
                          troop(archer, 1, 3)};
    ls.back().treasure_gold = 150;
    ls.back().loot_rolls = 2;
    // Ids by place: first visits, captures and foe names find locations by id.
    for (size_t i = 0; i < ls.size(); ++i) ls[i].id = static_cast<uint16_t>(i + 1);

    World w = empty(std::string(i18n::tr("Demo kingdom")), std::move(tiles), 622210080.0);
    w.locations = std::move(ls);
    w.gang = world::gang(c);
    w.place_buildings();
    auto find = [&](const char* name) -> size_t {
        std::string_view n = i18n::tr(name);
        for (size_t i = 0; i < w.locations.size(); ++i)
            if (w.locations[i].name == n) return i;
        diag::panic("demo camp '" + std::string(name) + "' missing");
    };
    w.spawn_gang(find("Bandit camp"), 39, 16);
    w.spawn_gang(find("Bandit lair"), 14, 24);
    w.demo = true;
    return w;
}

}  // namespace rules::world
