// Reachability on foot over small drawn maps, and against a plain search.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "authoring/pack_tools/reach/reach.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

pack::load::Package package(std::string map_toml, std::string trigger = "") {
    pack::load::Package p;
    p.files.files["maps/m/map.toml"] = std::move(map_toml);
    if (!trigger.empty()) p.files.files["triggers/t.toml"] = std::move(trigger);
    return p;
}

// '.' grass, '~' deep water; rows from the top.
std::vector<std::uint8_t> codes_of(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> out;
    for (const auto& r : rows)
        for (char c : r) out.push_back(c == '~' ? 2 : 5);
    return out;
}

std::vector<std::string> labels(const pack::load::Package& p, const std::vector<std::string>& rows) {
    auto s = pack_tools::reach::story(p, "m");
    EXPECT_TRUE(s.ok()) << s.error();
    auto codes = codes_of(rows);
    auto walk = pack_tools::reach::foot_map(p, "m", static_cast<std::uint32_t>(rows[0].size()),
                                            static_cast<std::uint32_t>(rows.size()), codes);
    EXPECT_TRUE(walk.ok()) << walk.error();
    std::vector<std::string> out;
    for (const auto* site : pack_tools::reach::unreached(*walk, s->hero[0], s->hero[1], s->sites))
        out.push_back(site->label);
    return out;
}

const std::vector<std::string> RIVER = {"..~..", "..~..", "..~..", "..~..", "..~.."};

TEST(PackReach, RiversAndBridges) {
    const std::string head = "[hero]\ncell = [0, 0]\n[[army]]\nid = \"far\"\ncell = [4, 4]\n";
    EXPECT_EQ(labels(package(head), RIVER), std::vector<std::string>{"army `far`"});
    EXPECT_TRUE(
        labels(package(head + "[[building]]\nid = \"b\"\ntype = \"stone_bridge\"\ncell = [2, 2]\n"), RIVER).empty());
    // A ship army gives no place, and a walk of it is not tested.
    EXPECT_TRUE(labels(package("[hero]\ncell = [0, 0]\n[[army]]\nid = \"s\"\ncell = [4, 4]\nship = \"galley\"\n",
                               "[[trigger]]\nid = \"t\"\nthen = [{ army_goal = \"s\", go_to = [4, 0] }]\n"),
                       RIVER)
                    .empty());
}

TEST(PackReach, StoryPlacesAndOrigins) {
    const std::string head = "[hero]\ncell = [0, 0]\n[[army]]\nid = \"e\"\ncell = [4, 4]\n";
    const std::string trig =
        "[[trigger]]\nid = \"t\"\nwhen = { event = \"hero_enters\", at = [4, 1] }\n"
        "then = [{ army_goal = \"e\", go_to = [3, 3] }, { spawn_army = \"n\", at = [0, 4] },"
        " { teleport_army = [2, 0] }]\n"
        "[[trigger]]\nid = \"o\"\nmap = \"other\"\nhero_at = [4, 0]\n";
    EXPECT_EQ(labels(package(head, trig), RIVER), (std::vector<std::string>{"army `e`", "trigger `t`: `at`"}));
    EXPECT_EQ(pack_tools::reach::story(package("[hero]\nx = 1\n"), "m").error(),
              "maps/m/map.toml: the hero has no cell");
}

TEST(PackReach, FootprintsWalkOnlyTheirInMapPart) {
    std::vector<std::string> sea(10, std::string(10, '~'));
    auto p = package(
        "[hero]\ncell = [5, 5]\n[[building]]\ncell = [5, 5]\nsize = [2, 1]\n"
        "[[building]]\ncell = [8, 8]\nsize = [2000000000, 2]\n");
    auto walk = pack_tools::reach::foot_map(p, "m", 10, 10, codes_of(sea));
    ASSERT_TRUE(walk.ok());
    std::vector<std::pair<int, int>> land;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (walk->land[walk->index(x, y)] != 0) land.emplace_back(x, y);
    std::vector<std::pair<int, int>> want = {{4, 4}, {5, 4}, {4, 5}, {5, 5}};
    for (int y = 6; y <= 8; ++y)  // wider than high: one row more
        for (int x = 0; x <= 8; ++x) want.emplace_back(x, y);
    std::sort(want.begin(), want.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(land, want);
}

// Random 32 × 32 maps: every army cell against a plain search of the grid.
TEST(PackReach, UnreachedMatchesAPlainSearch) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> rows(32, std::string(32, '.'));
        for (auto& r : rows)
            for (auto& c : r) c = rng() % 100 < 45 ? '~' : '.';
        rows[0][0] = '.';
        std::string toml = "[hero]\ncell = [0, 0]\n";
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < 12; ++i) {
            const int x = static_cast<int>(rng() % 32), y = static_cast<int>(rng() % 32);
            cells.emplace_back(x, y);
            toml += "[[army]]\nid = \"a" + std::to_string(i) + "\"\ncell = [" + std::to_string(x) + ", " +
                    std::to_string(y) + "]\n";
        }
        // The plain search: repeat until nothing changes.
        std::vector<std::vector<bool>> seen(32, std::vector<bool>(32, false));
        seen[0][0] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    if (seen[y][x] || rows[y][x] == '~') continue;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && seen[ny][nx] && !seen[y][x])
                                seen[y][x] = grew = true;
                        }
                }
        }
        std::vector<std::string> want;
        for (int i = 0; i < 12; ++i)
            if (!seen[cells[i].second][cells[i].first]) want.push_back("army `a" + std::to_string(i) + "`");
        ASSERT_EQ(labels(package(toml), rows), want) << round;
    }
}

// Square and offset-row maps with starts on land, on water and off the map,
// and places of every kind: the search against one that grows the reached
// set until it stops.
TEST(PackReach, UnreachedMatchesAPlainSearchOnBothGrids) {
    std::mt19937 rng(11);
    for (const auto grid : {rules::map::Grid::Square, rules::map::Grid::Hex})
        for (int round = 0; round < 100; ++round) {
            const int w = 1 + static_cast<int>(rng() % 24), h = 1 + static_cast<int>(rng() % 24);
            std::vector<std::uint8_t> codes(std::size_t(w) * h);
            for (auto& c : codes) c = rng() % 100 < 40 ? 2 : 5;
            const auto map = rules::map::TileMap::from_codes(grid, w, h, codes, {});
            const auto open = [&](int x, int y) { return map.inside(x, y) && map.land[map.index(x, y)] != 0; };
            const auto plain = [&](pack_tools::reach::Cell from) {
                std::vector<bool> seen(std::size_t(w) * h, false);
                if (!map.inside(from[0], from[1])) return seen;
                seen[map.index(from[0], from[1])] = true;
                const auto touches = [&](int x, int y) {
                    std::vector<std::pair<int, int>> n = {{x - 1, y}, {x + 1, y}};
                    if (grid == rules::map::Grid::Square) {
                        for (int dx = -1; dx <= 1; ++dx) n.insert(n.end(), {{x + dx, y - 1}, {x + dx, y + 1}});
                    } else {
                        const int o = y % 2;
                        n.insert(n.end(), {{x - 1 + o, y - 1}, {x + o, y - 1}, {x - 1 + o, y + 1}, {x + o, y + 1}});
                    }
                    for (auto [nx, ny] : n)
                        if (map.inside(nx, ny) && seen[map.index(nx, ny)]) return true;
                    return false;
                };
                for (bool grew = true; grew;) {
                    grew = false;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            if (!seen[map.index(x, y)] && open(x, y) && touches(x, y))
                                seen[map.index(x, y)] = grew = true;
                }
                return seen;
            };
            const auto any_cell = [&](int extra) {
                return pack_tools::reach::Cell{static_cast<std::int32_t>(rng() % (w + 2 * extra)) - extra,
                                               static_cast<std::int32_t>(rng() % (h + 2 * extra)) - extra};
            };
            const pack_tools::reach::Cell hero = any_cell(round % 10 == 0 ? 2 : 0);
            std::vector<pack_tools::reach::Site> sites;
            std::vector<bool> want;
            for (int i = 0; i < 10; ++i) {
                pack_tools::reach::Site s;
                s.label = std::to_string(i);
                const bool own = rng() % 3 == 0;
                if (own) s.origin = any_cell(0);
                const auto seen = plain(s.origin.value_or(hero));
                const auto at = [&](std::int64_t x, std::int64_t y) {
                    return x >= 0 && y >= 0 && x < w && y < h &&
                           seen[map.index(static_cast<int>(x), static_cast<int>(y))];
                };
                bool reached = false, listed = true;
                if (i % 3 == 2) {
                    const pack_tools::reach::Area a{
                        static_cast<std::int32_t>(rng() % w), static_cast<std::int32_t>(rng() % h),
                        static_cast<std::int32_t>(rng() % 4), static_cast<std::int32_t>(rng() % 4)};
                    s.place = a;
                    listed = a[2] > 0 && a[3] > 0;
                    for (int y = a[1]; y < a[1] + a[3]; ++y)
                        for (int x = a[0]; x < a[0] + a[2]; ++x) reached = reached || at(x, y);
                } else {
                    const auto c = any_cell(0);
                    s.place = c;
                    s.stand_on = i % 3 == 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (!s.stand_on || (dx == 0 && dy == 0)) reached = reached || at(c[0] + dx, c[1] + dy);
                }
                sites.push_back(s);
                want.push_back(listed && !reached);
            }
            std::vector<bool> got(sites.size(), false);
            for (const auto* s : pack_tools::reach::unreached(map, hero[0], hero[1], sites))
                got[static_cast<std::size_t>(s - sites.data())] = true;
            ASSERT_EQ(got, want) << (grid == rules::map::Grid::Square ? "square " : "offset rows ") << round;
        }
}

}  // namespace
