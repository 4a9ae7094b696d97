#include <gtest/gtest.h>

#include "core/diag/init.hpp"
#include "core/diag/log.hpp"
#include "core/record/record.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/triggers/story.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

namespace rules::triggers {
namespace {

using playthrough::Game;
using playthrough::test::demo_game;
namespace pt = pack::triggers;
namespace m = moment;

Trigger on(std::string id, When when, std::vector<Act> acts = {}, std::vector<Cond> conds = {}) {
    return Trigger{std::move(id), std::move(when), std::move(conds), std::move(acts), false, 100};
}

Act add(std::string var, std::int64_t n) { return Act{act::Add{std::move(var), n, {}, {}}}; }

std::int64_t int_var(const Game& g, const std::string& name) {
    auto it = g.triggers.vars.find(name);
    return it == g.triggers.vars.end() ? -1 : std::get<pt::Int>(it->second).value;
}

Story counting(std::vector<Trigger> triggers) {
    Story s;
    s.triggers = std::move(triggers);
    s.vars = {{"n", pt::Int{0}}, {"m", pt::Int{0}}};
    s.seed = 1;
    return s;
}

TEST(StoryRunner, AttachSeedsOnlyWhatTheStateLacks) {
    Game g = demo_game();
    Story s = counting({on("t", When{m::DayStart{}})});
    s.seed = 0;
    g.triggers.vars["m"] = pt::Int{5};
    g.attach_story(s);
    EXPECT_EQ(g.triggers.rng, 1u);
    EXPECT_EQ(int_var(g, "n"), 0);
    EXPECT_EQ(int_var(g, "m"), 5) << "a saved value stays";

    Game h = demo_game();
    h.triggers.rng = 99;
    s.seed = 40;
    h.attach_story(s);
    EXPECT_EQ(h.triggers.rng, 99u);

    h.attach_story(Story{});
    EXPECT_FALSE(h.has_story()) << "a story without triggers or dialogs is not attached";
    EXPECT_TRUE(h.story_events(When{m::DayStart{}}).empty());
}

TEST(StoryRunner, ChancesAndRandomConditionsDrawOnlyWhenReached) {
    struct Case {
        const char* name;
        std::uint8_t chance;
        std::vector<Cond> conds;
        std::uint32_t rng_after;
        std::int64_t n_after;
    };
    const Cond never{cond::Gold{Cmp::Lt, -1}};
    const Cond coin{cond::Random{50}};
    const Case cases[] = {
        {"chance 100 never draws", 100, {}, 1, 1},
        {"chance 255 never draws", 255, {}, 1, 1},
        {"chance 0 draws once, never fires", 0, {}, 1103527590u, 0},
        {"a random after a false condition draws nothing", 100, {never, coin}, 1, 0},
        // (1103527590 * 100) >> 32 is 25: below 50.
        {"a random condition draws once", 100, {coin}, 1103527590u, 1},
        // The second draw gives 58.
        {"a random condition and a chance draw twice", 60, {coin}, 2524885223u, 1},
        {"a chance below the draw does not fire", 58, {coin}, 2524885223u, 0},
    };
    for (const Case& k : cases) {
        Game g = demo_game();
        Trigger t = on("t", When{m::DayStart{}}, {add("n", 1)}, k.conds);
        t.chance = k.chance;
        g.attach_story(counting({t}));
        g.story_events(When{m::DayStart{}});
        EXPECT_EQ(g.triggers.rng, k.rng_after) << k.name;
        EXPECT_EQ(int_var(g, "n"), k.n_after) << k.name;
    }
}

TEST(StoryRunner, OnceHoldsAcrossASaveAndLoad) {
    Game g = demo_game();
    Trigger t = on("first", When{m::DayStart{}}, {add("n", 1)});
    t.once = true;
    const Story s = counting({t});
    g.attach_story(s);
    g.story_events(When{m::DayStart{}});
    g.story_events(When{m::DayStart{}});
    EXPECT_EQ(int_var(g, "n"), 1);

    auto back = playthrough::read_body(morvek_test::body_text(g));
    ASSERT_TRUE(back.ok());
    Game loaded = std::move(*back);
    loaded.content = g.content;
    EXPECT_EQ(loaded.triggers.fired, std::set<std::string>{"first"});
    loaded.attach_story(s);
    loaded.story_events(When{m::DayStart{}});
    EXPECT_EQ(int_var(loaded, "n"), 1);
}

TEST(StoryRunner, SetVarQueuesOnlyChanges) {
    Game g = demo_game();
    Story s = counting({on("watch", When{m::VarChanged{"n"}}, {add("m", 1)}),
                        on("watch_new", When{m::VarChanged{"fresh"}}, {add("m", 10)})});
    g.attach_story(s);
    auto set_and_run = [&](std::string name, pt::VarValue v) {
        Moments q;
        g.set_var(name, v, q);
        const std::size_t queued = q.items.size();
        g.run_queue_counted(*g.story, std::move(q));
        return queued;
    };
    EXPECT_EQ(set_and_run("n", pt::Int{0}), 0u) << "the start value counts as the current one";
    EXPECT_EQ(set_and_run("n", pt::Int{3}), 1u);
    EXPECT_EQ(set_and_run("n", pt::Int{3}), 0u);
    EXPECT_EQ(set_and_run("n", pt::Bool{false}), 1u) << "a change of kind is a change";
    EXPECT_EQ(set_and_run("fresh", pt::Bool{true}), 1u) << "an undeclared variable is stored";
    EXPECT_EQ(int_var(g, "m"), 12);
    EXPECT_EQ(g.triggers.vars.at("fresh"), (pt::VarValue{pt::Bool{true}}));
}

TEST(StoryRunner, VariableComparisons) {
    Game g = demo_game();
    g.attach_story(counting({on("t", When{m::DayStart{}})}));
    g.triggers.vars["b"] = pt::Bool{false};
    struct Case {
        cond::Var c;
        bool holds;
    };
    const Case cases[] = {
        {{"n", Cmp::Eq, pt::Int{0}}, true},      {{"n", Cmp::Lt, pt::Int{1}}, true},
        {{"n", Cmp::Ge, pt::Int{1}}, false},     {{"n", Cmp::Eq, pt::Bool{false}}, false},
        {{"b", Cmp::Eq, pt::Bool{false}}, true}, {{"b", Cmp::Ne, pt::Bool{true}}, true},
        {{"b", Cmp::Lt, pt::Bool{true}}, false}, {{"b", Cmp::Eq, pt::Int{0}}, false},
        {{"none", Cmp::Ne, pt::Int{0}}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(g.holds(Cond{k.c}), k.holds) << k.c.name << int(k.c.cmp);
    EXPECT_FALSE(g.holds(Cond{cond::HasSpell{1, Who{Who::Kind::ArmyTroops, 250}, true}})) << "all of no units is false";
}

TEST(StoryRunner, AChainStopsAtTheGuardAndLogsWhatIsLeft) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.c_str());
        diag::init();
        Game g = demo_game();
        // Each change of n raises two more moments: one that changes n again, one that does nothing.
        g.attach_story(counting({on("ping", When{m::VarChanged{"n"}}, {add("n", 1), add("m", 1)})}));
        g.story_events(When{m::VarChanged{"n"}});
        return int_var(g, "n") == 101 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    const std::string text = morvek_test::read_file(log);
    EXPECT_NE(text.find("package triggers: loop guard reached, 3 moments left for the next"), std::string::npos)
        << text;
}

TEST(StoryRunner, DaysSevenAndTwentyEightRaiseTheirMomentsInOrder) {
    for (const std::uint64_t day : {7u, 28u}) {
        Game g = demo_game();
        Story s = counting({on("d", When{m::DayStart{}}), on("w", When{m::WeekStart{}}), on("m", When{m::NewMoon{}})});
        g.attach_story(s);
        g.triggers.trace.emplace();
        g.clock.minutes = static_cast<double>(day * 1440 - 5);
        g.pass_time(10);
        std::vector<std::string> fired;
        for (const auto& [minute, entry] : *g.triggers.trace)
            if (const auto* f = std::get_if<trace::Fired>(&entry)) fired.push_back(f->moment);
        const std::vector<std::string> want = day == 28
                                                  ? std::vector<std::string>{"day_start", "week_start", "new_moon"}
                                                  : std::vector<std::string>{"day_start", "week_start"};
        EXPECT_EQ(fired, want) << day;
    }
}

TEST(StoryState, SavedForm) {
    TriggerState t;
    EXPECT_TRUE(t.empty());
    t.ended = Ending::Victory;
    EXPECT_FALSE(t.empty());
    EXPECT_EQ(record::to_text(t), R"({"vars":{},"fired":[],"rng":0,"dialogs":[],"spawned":[],"ended":"Victory"})");

    t.vars = {{"b", pt::Bool{false}}, {"n", pt::Int{-3}}};
    t.fired = {"z", "a"};
    t.spawned = {201, 200};
    t.dialogs = {{"gate", {"pay", "fight"}}};
    t.ended.reset();
    const std::string text = record::to_text(t);
    EXPECT_EQ(text, R"({"vars":{"b":{"Bool":false},"n":{"Int":-3}},"fired":["a","z"],"rng":0,)"
                    R"("dialogs":[{"id":"gate","choices":["pay","fight"]}],"spawned":[200,201],"ended":null})");
    auto back = record::read<TriggerState>(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, t);
    EXPECT_EQ(back->vars.at("b"), (pt::VarValue{pt::Bool{false}})) << "a false stays a truth value";

    for (const char* form : {R"({"ended":"Defeat"})", R"({"ended":{"Defeat":null}})"})
        EXPECT_EQ(record::read<TriggerState>(form)->ended, Ending::Defeat) << form;
    auto bad = record::read<TriggerState>(R"({"ended":"Draw"})");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().text().find("Victory"), std::string::npos) << bad.error().text();
    EXPECT_NE(bad.error().text().find("Defeat"), std::string::npos) << bad.error().text();
}

}  // namespace
}  // namespace rules::triggers
