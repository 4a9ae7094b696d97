#include "packages/pack/triggers/map_refs.hpp"

#include <gtest/gtest.h>

#include "packages/pack/load/line.hpp"

namespace pt = pack::triggers;
using pack::load::Package;

namespace {

// What the map check hands over, taken from a map file's records: the ids of
// its armies and buildings, its size, and which armies stand by a building.
struct HandOver {
    pack::map::MapFile map;
    std::int32_t width = 40, height = 30;
    std::set<std::string> by_building;

    void army(const std::string& id) {
        map.army.emplace_back();
        map.army.back().value.id = id;
    }
    void building(const std::string& id) {
        map.building.emplace_back();
        map.building.back().value.id = id;
    }

    pack::diag::Report run(const Package& pkg, const std::string& map_id) const {
        std::set<std::string> armies, buildings;
        std::vector<pt::MapArmy> greeters;
        for (const auto& a : map.army) {
            armies.insert(a.value.id);
            greeters.push_back({7, a.value.id, by_building.contains(a.value.id)});
        }
        for (const auto& b : map.building) buildings.insert(b.value.id);
        pack::diag::Report r;
        const std::string file = "maps/" + map_id + "/map.toml";
        pt::check_greeters(pkg, map_id, greeters, file, r);
        pt::check_map_refs(pkg, map_id, width, height, armies, buildings, r);
        return r;
    }
};

Package story(const std::string& triggers, const std::string& dialogs = "") {
    pack::files::Files f;
    f.insert("triggers/t.toml", triggers);
    if (!dialogs.empty()) f.insert("dialogs/d.toml", dialogs);
    auto [pkg, read] = Package::parse(std::move(f));
    EXPECT_TRUE(read.diagnostics.empty()) << read.to_text();
    return std::move(pkg);
}

std::string trigger_of(const std::string& when, const std::string& rest = "") {
    return "[[trigger]]\nid = \"t\"\nwhen = " + when + "\n" + rest;
}

std::vector<std::string> messages(const pack::diag::Report& r) {
    std::vector<std::string> out;
    for (const auto& d : r.diagnostics) out.push_back(d.message + " | " + d.hint.value_or(""));
    return out;
}

HandOver keep() {
    HandOver h;
    h.army("guard");
    h.army("scout");
    h.building("castle");
    h.building("mill");
    return h;
}

}  // namespace

TEST(StoryMapRefs, NamesAndCells) {
    using V = std::vector<std::string>;
    struct Case {
        std::string triggers;
        V found;
    };
    const std::string outside =
        " is outside map `keep` (40\u00D730) | cells count from 0 at the top left: x to the right, y down";
    const Case cases[] = {
        {trigger_of("{ event = \"army_defeated\", army = \"gaurd\" }"),
         {"no army `gaurd` in map `keep` | did you mean `guard`?"}},
        {trigger_of("{ event = \"army_defeated\", army = \"rebel\" }"),
         {"no army `rebel` in map `keep` | the armies of map `keep` are: guard, scout"}},
        {trigger_of("{ event = \"building_lost\", building = \"tower\" }"),
         {"no building `tower` in map `keep` | the buildings of map `keep` are: castle, mill"}},
        {trigger_of("{ event = \"hero_enters\", at = [39, 29] }"), {}},
        {trigger_of("{ event = \"hero_enters\", at = [40, 0] }"), {"hero_enters at (40, 0)" + outside}},
        {trigger_of("{ event = \"hero_enters\", at = [38, 28, 3, 3] }"), {"hero_enters at (40, 30)" + outside}},
        {trigger_of("{ event = \"hero_enters\", at = [45, 5, 50, 2] }"),
         {"hero_enters at (45, 5)" + outside, "hero_enters at (94, 6)" + outside}},
        {trigger_of("{ event = \"hero_enters\", at = [2147483647, 0, 2147483647, 1] }"),
         {"hero_enters at (2147483647, 0)" + outside, "hero_enters at (4294967293, 0)" + outside}},
        {trigger_of("{ event = \"day_start\" }",
                    "then = [{ spawn_army = \"rebels\", at = [1, 1], faction = 4, troops = [] }]\n") +
             "[[trigger]]\nid = \"u\"\nmap = \"other\"\nwhen = { event = \"army_defeated\", army = \"rebels\" }\n" +
             "[[trigger]]\nid = \"v\"\nwhen = { event = \"army_defeated\", army = \"rebels\" }\n",
         {}},
        {trigger_of("{ event = \"day_start\" }",
                    "then = [{ army_goal = \"guard\", patrol = [[1, 1], [50, 1]] }, "
                    "{ teleport_army = \"scout\", to = \"mil\" }]\n"),
         {"army_goal patrol at (50, 1)" + outside, "no building `mil` in map `keep` | did you mean `mill`?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triggers);
        EXPECT_EQ(messages(keep().run(story(c.triggers), "keep")), c.found);
    }

    HandOver empty;
    EXPECT_EQ(messages(empty.run(
                  story(trigger_of("{ event = \"hero_meets_army\", army = \"guard\" }", "once = false\n")), "bare")),
              V{"no army `guard` in map `bare` | map `bare` has no armies: name a spawn_army of the package"});

    HandOver spawned = keep();
    spawned.army("rebels");
    const auto both =
        spawned.run(story(trigger_of("{ event = \"day_start\" }",
                                     "then = [{ spawn_army = \"rebels\", at = [1, 1], faction = 4, troops = [] }]\n")),
                    "keep");
    ASSERT_EQ(both.diagnostics.size(), 1u);
    EXPECT_EQ(both.diagnostics[0].file, "maps/keep/map.toml");
    EXPECT_EQ(both.diagnostics[0].line, std::nullopt);
    EXPECT_EQ(both.diagnostics[0].message,
              "army `rebels` is declared on map `keep` and also spawned by a trigger (spawn_army)");
}

TEST(StoryMapRefs, DialogsWalkedOnceAndGreeters) {
    // gate opens itself and is opened twice: its one bad name is found once,
    // at the line of the choice that names it.
    const std::string dialogs =
        "[[dialog]]\nid = \"gate\"\ntitle = \"t\"\ntext = \"x\"\n"
        "[[dialog.choice]]\nid = \"again\"\ntext = \"x\"\nthen = [{ dialog = \"gate\" }]\n"
        "[[dialog.choice]]\nid = \"move\"\ntext = \"x\"\nthen = [{ army_goal = \"guard\", go_to = [4, 5] }]\n"
        "[[dialog.choice]]\nid = \"bad\"\ntext = \"x\"\nif = [{ army_alive = \"gost\" }]\n";
    const std::string greet = trigger_of("{ event = \"hero_meets_army\", army = \"guard\" }",
                                         "once = false\nthen = [{ dialog = \"gate\" }]\n");
    const Package pkg = story(
        greet + "[[trigger]]\nid = \"u\"\nwhen = { event = \"day_start\" }\nthen = [{ dialog = \"gate\" }]\n", dialogs);
    HandOver h = keep();
    h.by_building = {"guard", "scout"};
    const auto r = h.run(pkg, "keep");
    ASSERT_EQ(r.diagnostics.size(), 1u) << r.to_text();
    EXPECT_EQ(r.diagnostics[0].file, "dialogs/d.toml");
    EXPECT_EQ(r.diagnostics[0].line, 16u);
    EXPECT_EQ(r.diagnostics[0].message, "no army `gost` in map `keep`");

    // The choice moves another army: the greeter is warned about.
    std::string other = dialogs;
    other.replace(other.find("army_goal = \"guard\""), 19, "army_goal = \"scout\"");
    const auto warned = h.run(story(greet, other), "keep");
    ASSERT_GE(warned.diagnostics.size(), 1u);
    EXPECT_EQ(warned.diagnostics[0].severity, pack::diag::Severity::Warning);
    EXPECT_EQ(warned.diagnostics[0].file, "maps/keep/map.toml");
    EXPECT_EQ(warned.diagnostics[0].line, 7u);
    EXPECT_EQ(warned.diagnostics[0].message,
              "army `guard` stands on or next to a building, and its greeting never moves it: it may block the way");
}
