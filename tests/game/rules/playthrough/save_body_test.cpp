#include <cmath>

#include "core/record/record.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "support/game/rules/same_saved.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

using namespace rules;
using namespace rules::playthrough;
using rules::playthrough::test::demo_game;
using rules::playthrough::test::map_game;

namespace {

record::Value tree(const Game& g) { return body_value(g); }

std::string without(const Game& g, std::initializer_list<const char*> keys) {
    record::Value v = tree(g);
    for (const char* k : keys) v.as_object().erase(k);
    return record::to_text(v);
}

std::string with(const Game& g, const char* key, const std::string& json) {
    std::string text = without(g, {key});
    text.insert(1, "\"" + std::string(key) + "\":" + json + ",");
    return text;
}

Game read_ok(const std::string& text) {
    auto r = read_body(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
    return r.ok() ? std::move(*r) : Game{};
}

std::string read_error(const std::string& text) {
    auto r = read_body(text);
    EXPECT_FALSE(r.ok());
    return r.ok() ? "" : r.error().text();
}

bool has_key(const std::string& body, const char* key) {
    return body.find("\"" + std::string(key) + "\":") != std::string::npos;
}

// The body text written in a hashing mode, cut out of the snapshot body.
std::string in_mode(const Game& g, uint8_t mode) {
    std::string s = recording::snapshot::body_json(g, mode);
    const size_t from = s.find("\"game\":") + 7, to = s.find(",\"rules\":");
    return s.substr(from, to - from);
}

}  // namespace

TEST(SaveBody, GoldenFormsOfTwoGames) {
    for (auto& [name, g] : {std::pair{std::string("demo"), demo_game()}, std::pair{std::string("map"), map_game()}}) {
        playthrough::test::expect_golden(name + "_body.json", morvek_test::body_text(g));
        playthrough::test::expect_golden(name + "_save.json", record::to_pretty(tree(g)));
    }
}

TEST(SaveBody, BothFormsReadBackEqual) {
    for (Game g : {demo_game(), map_game()}) {
        g.back_to = CellPair{3, 4};
        g.foe = ArmyFoe{0};
        g.pending.push_back(LevelUp{{0, 3}});
        g.met_armies = {1, 7};
        g.offer = std::pair{uint64_t{1}, economy::VillageOffer::Witch};
        g.triggers.vars["seen"] = pack::triggers::Int{2};
        g.effects.push_back({5, 10});
        Game from_text = read_ok(morvek_test::body_text(g));
        auto from_tree = read_body_value(tree(g));
        ASSERT_TRUE(from_tree.ok());
        g.effects.clear();  // read, never written
        EXPECT_TRUE(morvek_test::same_saved(from_text, g));
        EXPECT_TRUE(morvek_test::same_saved(*from_tree, g));
        EXPECT_EQ(morvek_test::body_text(from_text), morvek_test::body_text(g));
    }
}

TEST(SaveBody, FloatsInEachForm) {
    Game g = demo_game();
    g.pos = {0.1f, 2.5f};
    EXPECT_NE(morvek_test::body_text(g).find("\"pos\":[0.1,2.5]"), std::string::npos);
    EXPECT_NE(record::to_text(tree(g)).find("\"pos\":[0.10000000149011612,2.5]"), std::string::npos);
    EXPECT_EQ(read_ok(morvek_test::body_text(g)).pos, g.pos);
    EXPECT_EQ(read_ok(record::to_text(tree(g))).pos, g.pos);

    // Not-finite values are written as null and still read.
    g.pos = {std::nanf(""), INFINITY};
    g.clock.minutes = NAN;
    for (const std::string& text : {morvek_test::body_text(g), record::to_text(tree(g))}) {
        EXPECT_NE(text.find("\"pos\":[null,null]"), std::string::npos);
        Game back = read_ok(text);
        EXPECT_EQ(back.pos, (std::array<float, 2>{0, 0}));
        EXPECT_EQ(back.clock.minutes, 0.0);
    }
}

TEST(SaveBody, SortedTreeAndFieldOrderText) {
    Game g = demo_game();
    const std::string text = morvek_test::body_text(g), sorted = record::to_text(tree(g));
    EXPECT_EQ(text.rfind("{\"experimental\":", 0), 0u);
    EXPECT_EQ(sorted.rfind("{\"ai_beaten\":[],\"ai_log\":[],\"ai_stats\":", 0), 0u);
    EXPECT_LT(text.find("\"squad\""), text.find("\"gold\""));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("\": "), std::string::npos);
    EXPECT_EQ(text.find(", \""), std::string::npos);
}

TEST(SaveBody, AbsentKeysTakeTheirDefaults) {
    Game g = map_game();
    g.wide_row = false;
    EXPECT_TRUE(read_ok(without(g, {"wide_row"})).wide_row);
    EXPECT_FALSE(read_ok(morvek_test::body_text(g)).wide_row);

    g.experimental.keep_xp = true;
    EXPECT_TRUE(read_ok(morvek_test::body_text(g)).experimental.keep_xp);
    EXPECT_EQ(read_ok(without(g, {"experimental"})).experimental, *record::read<content::ExperimentalRules>("{}"));

    Game bare = read_ok(without(g, {"ai_beaten",
                                    "ai_stats",
                                    "ai_log",
                                    "journal",
                                    "chronicle",
                                    "cheats",
                                    "triggers",
                                    "location",
                                    "bridge_stood_on",
                                    "foe",
                                    "back_to",
                                    "held_item",
                                    "goal",
                                    "script",
                                    "talk_to",
                                    "point_zeroed",
                                    "map_start",
                                    "origin",
                                    "campaign",
                                    "carried",
                                    "ship",
                                    "ship_bought",
                                    "ship_yard",
                                    "noon_due",
                                    "speed_set",
                                    "hero_figure",
                                    "step_flag",
                                    "hero_strength_bd",
                                    "facing",
                                    "noon_from",
                                    "scan_on_close",
                                    "hero_name",
                                    "offer",
                                    "offer_roll",
                                    "offer_mana_due",
                                    "offered_at",
                                    "last_offer",
                                    "stored_income",
                                    "mana_short",
                                    "run_mark"}));
    EXPECT_TRUE(bare.journal.entries.empty());
    EXPECT_TRUE(bare.chronicle.chapters.empty());
    EXPECT_FALSE(bare.script || bare.mark || bare.origin || bare.hero_figure || bare.location);
    EXPECT_EQ(bare.cheats, cheats::CheatState{});
    EXPECT_EQ(bare.stored_income, 0);
    EXPECT_EQ(bare.squad, g.squad);
}

TEST(SaveBody, Refusals) {
    Game g = demo_game();
    EXPECT_NE(read_error(without(g, {"gold"})).find("gold"), std::string::npos);
    EXPECT_NE(read_error(without(g, {"gold", "squad"})).find("squad"), std::string::npos);
    EXPECT_NE(read_error(without(g, {"archetype"})).find("archetype"), std::string::npos);

    const std::string body = morvek_test::body_text(g);
    EXPECT_NE(read_error("{\"gold\":1," + body.substr(1)).find("gold"), std::string::npos);
    EXPECT_NE(read_error("{\"effects\":[],\"effects\":[]," + body.substr(1)).find("effects"), std::string::npos);
    EXPECT_NE(read_error("7").find("struct Game"), std::string::npos);
    EXPECT_NE(read_error(with(g, "back_to", "[1]")).find("tuple of size 2"), std::string::npos);
    EXPECT_FALSE(read_body(with(g, "met_armies", "[256]")).ok());
    EXPECT_FALSE(read_body(with(g, "archetype", "-1")).ok());
    EXPECT_FALSE(read_body(with(g, "location", "-2")).ok());
    EXPECT_FALSE(read_body(with(g, "gold", "2147483648")).ok());
    EXPECT_FALSE(read_body(body.substr(0, body.size() / 2)).ok());
}

TEST(SaveBody, ToleratedInput) {
    Game g = demo_game();
    Game extra = read_ok(with(g, "newer_key", "{\"a\":[1,2]}"));
    EXPECT_TRUE(morvek_test::same_saved(extra, g));
    EXPECT_FALSE(has_key(morvek_test::body_text(extra), "newer_key"));

    Game old = read_ok(with(g, "effects", "[{\"spell\":4,\"until\":null}]"));
    ASSERT_EQ(old.effects.size(), 1u);
    EXPECT_EQ(old.effects[0].spell, 4u);
    EXPECT_FALSE(has_key(morvek_test::body_text(old), "effects"));

    Game sets = read_ok(with(g, "met_armies", "[3,1,3]"));
    EXPECT_NE(morvek_test::body_text(sets).find("\"met_armies\":[1,3]"), std::string::npos);
}

TEST(SaveBody, SkipRulesByMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        bool back_to, run_mark;
    };
    // Mode 0 is the full snapshot; 3 a save file's writer at rest.
    const Case cases[] = {{"full", 0, true, true}, {"hash", 1, false, false}, {"recorded", 2, false, true}};
    Game g = demo_game();
    g.back_to = CellPair{2, 2};
    for (const Case& c : cases) {
        const std::string body = in_mode(g, c.mode);
        EXPECT_EQ(has_key(body, "back_to"), c.back_to) << c.name;
        EXPECT_EQ(has_key(body, "run_mark"), c.run_mark) << c.name;
        EXPECT_EQ(recording::snapshot::hashing(), recording::snapshot::AT_REST) << c.name;
    }
    EXPECT_TRUE(tree(g).find("back_to"));

    g.back_to.reset();
    g.mark.reset();
    EXPECT_FALSE(has_key(morvek_test::body_text(g), "back_to"));
    EXPECT_FALSE(tree(g).find("back_to"));
    EXPECT_NE(morvek_test::body_text(g).find("\"run_mark\":null"), std::string::npos);
    EXPECT_NE(in_mode(g, 2).find("\"run_mark\":null"), std::string::npos);
    EXPECT_FALSE(has_key(in_mode(g, 1), "run_mark"));
    EXPECT_NE(recording::snapshot::state_hash(g), recording::snapshot::recorded_state_hash(g));
}

TEST(SaveBody, TriggerStateWrittenOnlyWhenSet) {
    Game g = demo_game();
    EXPECT_FALSE(has_key(morvek_test::body_text(g), "triggers"));
    auto with_state = [&](auto change) {
        Game h = g;
        change(h.triggers);
        return has_key(morvek_test::body_text(h), "triggers");
    };
    EXPECT_TRUE(with_state([](triggers::TriggerState& t) { t.vars["x"] = pack::triggers::Int{1}; }));
    EXPECT_TRUE(with_state([](triggers::TriggerState& t) { t.rng = 5; }));
    EXPECT_TRUE(with_state([](triggers::TriggerState& t) { t.ended = triggers::Ending::Defeat; }));
    EXPECT_TRUE(with_state([](triggers::TriggerState& t) { t.spawned.insert(3); }));
}

TEST(SaveBody, ArrayFormInFieldOrder) {
    static const char* const ORDER[] = {"experimental",
                                        "squad",
                                        "gold",
                                        "mana",
                                        "clock",
                                        "pos",
                                        "path",
                                        "world",
                                        "location",
                                        "bridge_stood_on",
                                        "foe",
                                        "back_to",
                                        "pack",
                                        "held_item",
                                        "spells",
                                        "fog",
                                        "goal",
                                        "start_day",
                                        "battles",
                                        "script",
                                        "pending",
                                        "effect_events",
                                        "pending_reveals",
                                        "met_armies",
                                        "talk_to",
                                        "point_zeroed",
                                        "beaten_armies",
                                        "ai_beaten",
                                        "ai_stats",
                                        "ai_log",
                                        "archetype",
                                        "effects",
                                        "map_start",
                                        "origin",
                                        "campaign",
                                        "carried",
                                        "wide_row",
                                        "ship",
                                        "ship_bought",
                                        "ship_yard",
                                        "noon_due",
                                        "speed_set",
                                        "hero_figure",
                                        "step_flag",
                                        "hero_strength_bd",
                                        "facing",
                                        "noon_from",
                                        "scan_on_close",
                                        "hero_name",
                                        "journal",
                                        "chronicle",
                                        "offer",
                                        "offer_roll",
                                        "offer_mana_due",
                                        "offered_at",
                                        "last_offer",
                                        "stored_income",
                                        "mana_short",
                                        "cheats",
                                        "run_mark"};
    Game g = map_game();
    g.wide_row = false;
    const record::Value sorted = tree(g);
    record::Value a = record::Value::array();
    for (const char* k : ORDER) {
        const record::Value* v = sorted.find(k);
        if (std::string_view(k) == "effects") a.as_array().push_back(record::Value::array());
        else a.as_array().push_back(v ? *v : record::Value());
    }
    a.as_array().push_back(record::Value::object());  // triggers
    ASSERT_EQ(a.as_array().size(), 61u);
    EXPECT_TRUE(morvek_test::same_saved(read_ok(record::to_text(a)), g));
}
