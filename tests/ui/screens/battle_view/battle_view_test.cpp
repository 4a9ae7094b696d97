// The battle screen on the headless shell over the built-in content: its
// layout, its pace and end handling through the frames, the quick battle's
// thread, replays, the shake, and the player's input with its hints.
#include "ui/screens/battle_view/battle_view.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/session.hpp"
#include "game/rules/custom_code/code.hpp"
#include "game/rules/playthrough/game.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/screens/saves/battle_start.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

namespace bv = ui::battle_view;
using bv::BattleView;
using bv::Layout;
using rules::battle::Battle;
using rules::battle::OptionKind;
using rules::battle::Team;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

// Runs frames on a fresh shell with a script, calling `each` in every frame
// until it answers false or the frames run out.
void frames(FrameScript script, int n, const std::function<bool(int)>& each) {
    HeadlessShell shell;
    shell.set_script(std::move(script));
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            ui::frame_input::begin_frame();
            ui::frame_input::pointer();
            ui::widgets::BLOCKED.slot() = false;
            ui::frame_input::SWALLOWED.slot() = false;
            const bool more = each(i);
            co_await ui::shell::next_frame();
            if (!more) break;
        }
    };
    ui::shell::drive(shell, task(shell));
}

// A custom round of `per_side` fighters a side, AI as given.
Battle custom_battle(size_t per_side, std::array<bool, 2> ai = {false, true}) {
    rules::custom::Session s = rules::custom::Session::create(*builtin());
    const auto offered = rules::custom::choices(*builtin());
    for (int side = 0; side < 2; ++side) {
        s.setup.sides[side].clear();
        for (size_t i = 0; i < per_side; ++i) s.setup.add(Team(side), offered[i % offered.size()]);
    }
    s.setup.ai_played = ai;
    auto b = s.start_round(*builtin(), false);
    EXPECT_TRUE(b.has_value());
    return std::move(*b);
}

Layout layout_of(const BattleView& v) {
    return Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, v.is_custom);
}

// Advances until the player must choose; false when the battle ended first.
bool until_players_turn(BattleView& v) {
    bool ready = false;
    frames({}, 4000, [&](int) {
        if (v.players_turn()) {
            ready = true;
            return false;
        }
        v.advance(layout_of(v));
        return !v.decided() || v.fx.has_value();
    });
    return ready;
}

// Where a fighter's portrait is on the headless shell's screen.
ui::shell::Vec2 centre_of(const BattleView& v, size_t f) {
    Layout l;
    frames({}, 1, [&](int) {
        l = layout_of(v);
        return false;
    });
    const ui::shell::Vec2 p = v.card_at(l, f, false);
    return {p.x + l.card_w / 2, p.y + l.card_w / 2};
}

rules::playthrough::Game demo_with_foe() {
    rules::playthrough::Game g = ui::new_game::start_game_with_rules(builtin(), nullptr, nullptr, 0, "", {});
    EXPECT_FALSE(g.world.armies.empty());
    g.foe = rules::playthrough::ArmyFoe{0};
    return g;
}

struct Defaults : ::testing::Test {
    // The board's frames turn the input layer: it comes back after each test.
    morvek_test::KeptInput kept_input;
    void SetUp() override {
        bv::SPEED.slot() = 1;
        bv::HIT_SHAKE.slot() = false;
        bv::ANIM_SPEED.slot() = std::nullopt;
        bv::QUICK_PLAY.slot().reset();
        bv::QUICK_STARTER.slot().reset();
        ui::audio::CUES.slot().clear();
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
    }
    void TearDown() override { ui::chrome::K_OVERRIDE.slot().reset(); }
};

// ---- Layout

TEST(BattleLayout, CardScaleAndDesignHeightByShape) {
    struct Case {
        uint8_t columns;
        bool three_rows;
        float r;
        uint8_t display_cols, display_rows;
    };
    const Case cases[] = {{3, false, 1, 3, 2},      {3, true, 2.0f / 3, 3, 3},  {4, false, 1, 4, 2},
                          {4, true, 1, 6, 2},       {5, true, 2.0f / 3, 5, 3},  {6, false, 1, 6, 2},
                          {6, true, 1, 6, 2},       {7, false, 6.0f / 7, 7, 2}, {8, false, 0.75f, 8, 2},
                          {8, true, 2.0f / 3, 8, 3}};
    Layout::Inputs in;
    for (const Case& c : cases) {
        const Layout l = Layout::create(c.three_rows, c.columns, false, in);
        EXPECT_NEAR(l.r, c.r, 1e-4) << int(c.columns) << " " << c.three_rows;
        EXPECT_EQ(l.display_cols, c.display_cols) << int(c.columns);
        EXPECT_EQ(l.display_rows, c.display_rows) << int(c.columns);
        // Every card of both sides stays inside the 600-unit window.
        const float top = l.card_pos(1, {uint8_t(c.display_rows - 1), 0}).y;
        const float bottom = l.card_pos(0, {uint8_t(c.display_rows - 1), 0}).y + l.card_h;
        EXPECT_GE(top, l.window.y + 27) << int(c.columns);
        EXPECT_LE(bottom, l.window.y + l.window.h) << int(c.columns);
    }
    EXPECT_FLOAT_EQ(Layout::design_height(true, 6, false, 1), 1107);
    EXPECT_FLOAT_EQ(Layout::design_height(true, 6, true, 1), 1145);
    EXPECT_NEAR(Layout::create(true, 8, false, in).r, 0.667, 1e-3);
}

TEST(BattleLayout, UprightBandsStandApart) {
    for (const uint8_t columns : {3, 4, 6, 8})
        for (const bool three : {false, true})
            for (const bool custom : {false, true}) {
                Layout::Inputs in;
                in.screen_w = 390;
                in.screen_h = 844;
                in.dp = 1;
                in.k = 0.6f;
                in.upright_place =
                    ui::shell::Rect{4, 40, 590 * 0.6f, Layout::design_height(three, columns, custom, 1) * 0.6f};
                const Layout l = Layout::create(three, columns, custom, in);
                ASSERT_TRUE(l.upright);
                const float buttons_end = l.buttons.y + l.buttons.h;
                const float enemy_top = l.card_pos(1, {uint8_t(l.display_rows - 1), 0}).y;
                EXPECT_LE(l.panel.y + l.panel.h, l.buttons.y) << int(columns);
                EXPECT_GE(enemy_top - buttons_end, 7 * in.k) << int(columns) << three << custom;
                const float own_bottom = l.card_pos(0, {uint8_t(l.display_rows - 1), 0}).y + l.card_h;
                EXPECT_LE(own_bottom, l.window.y + l.window.h + 1) << int(columns);
            }
}

// ---- The view's record

TEST_F(Defaults, StateLineAndCodeKeepTheStart) {
    Battle b = custom_battle(3);
    BattleView v = BattleView::unbegun(b);
    const std::string code = v.code;
    EXPECT_TRUE(code.starts_with("MVB1:"));
    const auto decoded = rules::custom_code::decode(code, *builtin());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().sides[0].size(), 3u);
    EXPECT_EQ(decoded.value().sides[1].size(), 3u);

    int64_t hp[2] = {0, 0};
    for (const auto& f : v.battle.fighters) hp[int(f.team)] += f.hp;
    EXPECT_EQ(v.state_line(), "round " + std::to_string(v.battle.round) + ", Player 3 alive, " + std::to_string(hp[0]) +
                                  " hp, Enemy 3 alive, " + std::to_string(hp[1]) + " hp, Ongoing");
    for (auto& f : v.battle.fighters)
        if (f.team == Team::Enemy) f.hp = 0;
    EXPECT_TRUE(v.state_line().ends_with("Enemy 0 alive, 0 hp, Victory"));
    EXPECT_EQ(v.code, code) << "the code is the battle's before any action";
    for (auto& f : v.battle.fighters) f.hp = f.team == Team::Player ? 0 : 5;
    EXPECT_TRUE(v.state_line().ends_with("Defeat"));
}

TEST_F(Defaults, AsurrenderOfThePlayersSideIsADefeatAndTurnsOutAVictory) {
    BattleView v = BattleView::unbegun(custom_battle(2));
    v.battle.end = rules::battle::EndReason::Surrender;
    EXPECT_EQ(v.battle.outcome(), rules::battle::Outcome::Victory) << "the rules' tally is unchanged";
    EXPECT_EQ(v.outcome(), rules::battle::Outcome::Defeat);
    v.battle.end = rules::battle::EndReason::TurnsOut;
    EXPECT_EQ(v.outcome(), rules::battle::Outcome::Victory);
    v.battle.end = rules::battle::EndReason::EnemySurrender;
    EXPECT_EQ(v.outcome(), rules::battle::Outcome::Victory);
}

TEST(BattleShake, EnvironmentSwitchIsExactlyOneTrimmed) {
    const std::pair<const char*, bool> cases[] = {{"1", true},   {" 1 ", true}, {"1\n", true},  {"true", false},
                                                  {"01", false}, {"", false},   {"yes", false}, {nullptr, false}};
    for (const auto& [v, on] : cases) EXPECT_EQ(bv::env_hit_shake(v), on) << (v ? v : "(unset)");
}

TEST(BattleShake, DurationsAndSecondHitAddsToTheRest) {
    EXPECT_NEAR(bv::shake_duration(0.0f), 0.171, 5e-4);
    EXPECT_NEAR(bv::shake_duration(50.0f), 0.086, 5e-4);
    EXPECT_NEAR(bv::shake_duration(100.0f), 0.06, 1e-6);
    EXPECT_NEAR(bv::shake_duration(std::nullopt), 0.2, 1e-6);

    bv::Shake s;
    s.hit(0.4f, std::nullopt);
    EXPECT_FLOAT_EQ(s.amplitude, 0.4f);
    s.elapsed = 0.1f;  // half of 0.2 s gone: a quarter of the first is left
    s.hit(0.5f, std::nullopt);
    EXPECT_NEAR(s.amplitude, 0.5f + 0.25f * 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(s.elapsed, 0);
    s.hit(0.9f, std::nullopt);
    EXPECT_FLOAT_EQ(s.amplitude, 1.0f) << "capped at 1";
    s.elapsed = s.duration;
    s.hit(0.3f, std::nullopt);
    EXPECT_FLOAT_EQ(s.amplitude, 0.3f) << "a spent shake leaves nothing";

    EXPECT_FLOAT_EQ(bv::shake_strength(0, 10, true), 0);
    EXPECT_FLOAT_EQ(bv::shake_strength(5, 10, false), 0.6f);
    EXPECT_FLOAT_EQ(bv::shake_strength(10, 10, true), 1.0f);
}

TEST_F(Defaults, ShakeOffStillRunsTheClockButNeverMovesCards) {
    frames({}, 1, [&](int) {
        BattleView v = BattleView::custom(custom_battle(2), {true, true});
        v.shake = {1, 0.2f, 0};
        const Layout l = layout_of(v);
        const auto before = v.card_at(l, 0, true);
        EXPECT_EQ(before, v.card_at(l, 0, false));
        v.advance(l);
        EXPECT_GT(v.shake.elapsed, 0);
        bv::HIT_SHAKE.slot() = true;
        v.shake.elapsed = 0.01f;
        const auto off = bv::shake_offset(v.shake, 800);
        EXPECT_TRUE(off.x != 0 || off.y != 0);
        return false;
    });
}

TEST_F(Defaults, RecordedActionsAreCheckedWhereTheyEnter) {
    namespace act = rules::recording::actions::battle_act;
    Battle b = custom_battle(2);
    const uint32_t n = uint32_t(b.fighters.size());
    std::vector<bv::RecordedAct> in{act::ActWith{0, 7},
                                    act::ActWith{n, 0},
                                    act::ActWith{1, 6},
                                    act::Act{n + 3},
                                    act::MoveActive{{rules::formation::Row::Front, 9}},
                                    act::MoveActive{{rules::formation::Row::Front, 0}},
                                    act::Pass{}};
    const auto kept = bv::checked(b, in);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], bv::RecordedAct(act::ActWith{1, 6}));
    EXPECT_EQ(kept[2], bv::RecordedAct(act::Pass{}));
}

// ---- Pacing and the end

TEST_F(Defaults, AiAgainstAiCustomBattleEndsWithItsPanelAndTally) {
    BattleView v = BattleView::custom(custom_battle(3), {true, true});
    v.speed = 4;
    ui::assets::Assets assets;
    std::pair<uint32_t, uint32_t> tally{0, 0};
    uint8_t code = 3;
    int frames_over = 0;
    frames(FrameScript(), 20000, [&](int) {
        code = v.frame_custom(assets, tally);
        if (v.decided() && !v.fx) ++frames_over;
        return frames_over < 3;
    });
    EXPECT_TRUE(v.decided());
    EXPECT_EQ(tally.first + tally.second, 1u) << "one round counted once";
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(v.xp.has_value()) << "a custom battle earns nothing";

    // The panel's answers: Enter again, Escape change armies.
    const std::pair<Key, uint8_t> keys[] = {{Key::Enter, 0}, {Key::Escape, 1}, {Key::KpEnter, 0}};
    for (const auto& [key, want] : keys) {
        uint8_t got = 3;
        frames(FrameScript().key(0, key), 1, [&](int) {
            got = v.frame_custom(assets, tally);
            return false;
        });
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(tally.first + tally.second, 1u);
}

TEST_F(Defaults, EscapeInACustomBattleAsksToLeave) {
    BattleView v = BattleView::custom(custom_battle(3), {false, true});
    ASSERT_TRUE(until_players_turn(v));
    ui::assets::Assets assets;
    std::pair<uint32_t, uint32_t> tally{0, 0};
    std::vector<uint8_t> codes;
    frames(FrameScript().key(0, Key::Escape).key(2, Key::N).key(4, Key::Escape).key(6, Key::Y), 8, [&](int) {
        codes.push_back(v.frame_custom(assets, tally));
        return true;
    });
    EXPECT_EQ(codes, (std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 1, 3}));
}

TEST_F(Defaults, MapBattleVictoryWaitsTwoAndAHalfSecondsUnscaled) {
    rules::playthrough::Game g = demo_with_foe();
    ui::ScreenResult opened = ui::saves::battle(g);
    ASSERT_TRUE(opened && opened->is<ui::screen::Battle>());
    BattleView& v = *opened->get<ui::screen::Battle>()->view;
    v.watch = true;
    v.speed = 4;
    ui::assets::Assets assets;
    std::optional<std::string> message = "left over";
    std::deque<ui::dialog::Dialog> dialogs;
    ui::ScreenResult r;
    int frames_seen = 0, over_at = -1;
    for (auto& f : v.battle.fighters)
        if (f.team == Team::Enemy) f.hp = 1;
    frames({}, 30000, [&](int i) {
        r = v.frame(g, assets, message, dialogs);
        ++frames_seen;
        if (over_at < 0 && v.victory_timer) over_at = i;
        return !r;
    });
    ASSERT_TRUE(r);
    if (v.outcome() == rules::battle::Outcome::Victory) {
        EXPECT_TRUE(r->is<ui::screen::WorldMap>());
        ASSERT_GE(over_at, 0);
        // 2.5 s of 1/60 s frames, whatever the speed.
        const float waited = float(frames_seen - 1 - over_at) / 60;
        EXPECT_GE(waited, 2.5f - 1e-4f);
        EXPECT_LE(waited, 2.5f + 1.5f / 60);
        EXPECT_EQ(dialogs.size(), 1u);
        EXPECT_FALSE(dialogs.front().defeat);
        ASSERT_TRUE(dialogs.front().not_before);
        int victories = 0;
        for (const auto& c : ui::audio::CUES.slot()) victories += c.kind == 19;
        EXPECT_EQ(victories, 1) << "the victory sound plays once";
        EXPECT_TRUE(v.xp.has_value());
    } else {
        EXPECT_EQ(over_at, -1);
    }
    EXPECT_FALSE(message) << "the map message goes";
    EXPECT_FALSE(g.foe.has_value()) << "resolved";
}

TEST_F(Defaults, MapBattleDefeatResolvesAtOnceAndAWonGameQueuesNoDialog) {
    // An empty saves folder of its own: no save, manual or automatic, on disk.
    morvek_test::TempDir saves{"saves"};
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", saves.path().string()};
    {
        rules::playthrough::Game g = demo_with_foe();
        BattleView v = BattleView::unbegun(g.start_battle());
        for (auto& f : v.battle.fighters)
            if (f.team == Team::Player) f.hp = 0;
        ui::assets::Assets assets;
        std::optional<std::string> message = "x";
        std::deque<ui::dialog::Dialog> dialogs;
        ui::ScreenResult r;
        frames({}, 1, [&](int) {
            r = v.frame(g, assets, message, dialogs);
            return false;
        });
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->is<ui::screen::WorldMap>());
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs.front().defeat);
        EXPECT_FALSE(dialogs.front().can_load) << "no save on disk";
    }
    {
        rules::playthrough::Game g = demo_with_foe();
        ASSERT_FALSE(g.world.locations.empty());
        for (auto& l : g.world.locations)
            if (l.kind == rules::world::LocationKind::Camp) l.cleared = true;
        g.world.locations[0].kind = rules::world::LocationKind::Camp;
        g.world.locations[0].cleared = true;
        ASSERT_TRUE(g.won());
        BattleView v = BattleView::unbegun(g.start_battle());
        for (auto& f : v.battle.fighters)
            if (f.team == Team::Enemy) f.hp = 0;
        ui::assets::Assets assets;
        std::optional<std::string> message;
        std::deque<ui::dialog::Dialog> dialogs;
        ui::ScreenResult r;
        frames({}, 400, [&](int) {
            r = v.frame(g, assets, message, dialogs);
            return !r;
        });
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->is<ui::screen::Victory>());
        EXPECT_TRUE(dialogs.empty());
    }
}

struct QuickCase {
    const char* name;
    std::function<void(Battle&)> play;
    bool cannot_start;
};

TEST_F(Defaults, QuickBattleResolvesOnTheNextFrameWhateverTheThreadDoes) {
    const QuickCase cases[] = {
        {"slow",
         [](Battle& b) {
             std::this_thread::sleep_for(std::chrono::milliseconds(60));
             (void)b.hero_auto_play_to_end();
         },
         false},
        {"throwing", [](Battle&) { throw std::runtime_error("search failed"); }, false},
        {"no thread", nullptr, true},
    };
    for (const QuickCase& c : cases) {
        rules::playthrough::Game g = demo_with_foe();
        BattleView v = BattleView::unbegun(g.start_battle());
        v.battle.begin();
        v.battle.max_ai = true;
        if (c.play) bv::QUICK_PLAY.slot() = c.play;
        if (c.cannot_start) bv::QUICK_STARTER.slot() = [](std::string, std::function<void()>) { return false; };
        ui::assets::Assets assets;
        std::optional<std::string> message;
        std::deque<ui::dialog::Dialog> dialogs;
        std::vector<bool> resolved, done;
        bool waited = false;
        frames(FrameScript().key(0, Key::Q), 2000, [&](int i) {
            if (i > 0 && v.quick) {
                waited = true;
                EXPECT_EQ(v.pointer(), 3) << c.name;
                EXPECT_FALSE(v.thinkers[0] && v.thinkers[0]->has_job());
            }
            const ui::ScreenResult r = v.frame(g, assets, message, dialogs);
            done.push_back(v.quick_done);
            resolved.push_back(r.has_value() || v.victory_timer.has_value());
            return !(r || v.victory_timer);
        });
        EXPECT_FALSE(v.quick) << c.name;
        EXPECT_TRUE(v.decided()) << c.name;
        ASSERT_GE(done.size(), 2u) << c.name;
        // The frame that delivers the result does not resolve; the next does.
        const size_t at = size_t(std::find(done.begin(), done.end(), true) - done.begin());
        ASSERT_LT(at + 1, done.size()) << c.name;
        EXPECT_FALSE(resolved[at]) << c.name;
        EXPECT_TRUE(resolved[at + 1]) << c.name;
        if (std::string(c.name) == "slow") {
            EXPECT_TRUE(waited);
        }
        if (c.cannot_start) {
            EXPECT_EQ(at, 0u) << "the built-in AI finishes at once";
        }
    }
}

TEST_F(Defaults, ThinkersPonderOnThePlayersTurnAndStopOnQuickBattleEndAndDrop) {
    for (const bool by_quick : {true, false}) {
        BattleView v = BattleView::custom(custom_battle(3), {false, true});
        ASSERT_TRUE(until_players_turn(v));
        v.battle.max_ai = true;
        bv::QUICK_STARTER.slot() = [](std::string, std::function<void()>) { return false; };
        frames({}, 1, [&](int) {
            v.advance(layout_of(v));
            return false;
        });
        ASSERT_TRUE(v.thinkers[1]) << "the enemy's side thinks while the player chooses";
        EXPECT_TRUE(v.thinkers[1]->has_job());
        EXPECT_FALSE(v.thinkers[0]);
        if (by_quick) {
            v.quick_battle();
        } else {
            for (auto& f : v.battle.fighters)
                if (f.team == Team::Enemy) f.hp = 0;
            frames({}, 1, [&](int) {
                v.advance(layout_of(v));
                return false;
            });
        }
        EXPECT_FALSE(v.thinkers[1]->has_job()) << (by_quick ? "quick battle" : "end");
        EXPECT_TRUE(v.decided());
    }
}

TEST_F(Defaults, ReplayHandsBackTheRestAndEscapeChangesNothing) {
    namespace act = rules::recording::actions::battle_act;
    // Recorded: the player passes twice; the queue then runs out.
    Battle b = custom_battle(2);
    BattleView v = BattleView::replay(b, {act::Pass{}, act::Pass{}});
    v.automatic = {false, true};
    ui::assets::Assets assets;
    rules::playthrough::Game g = demo_with_foe();
    size_t passes_seen = 0;
    frames(FrameScript().key(1, Key::Escape).key(5, Key::Q).key(8, Key::Escape), 600, [&](int) {
        const bool over = v.frame_replay(g, assets);
        EXPECT_FALSE(v.exit_open) << "the watching screen owns leaving";
        EXPECT_FALSE(v.quick.has_value());
        passes_seen = 2 - v.replay_queue->size();
        return !over;
    });
    EXPECT_EQ(passes_seen, 2u);
    EXPECT_FALSE(v.decided()) << "the player's side waits for a recorded action";
    EXPECT_TRUE(v.battle.active_fighter().has_value());
    auto [battle, left] = std::move(v).take_replay();
    EXPECT_TRUE(left.empty());

    BattleView w = BattleView::replay(custom_battle(2), {act::Pass{}, act::Pass{}, act::Pass{}});
    auto [b2, rest] = std::move(w).take_replay();
    EXPECT_EQ(rest.size(), 3u) << "nothing played, everything handed back";
}

// ---- Input and hints

TEST_F(Defaults, SpacePassesAndAnIllegalTargetDoesNothing) {
    BattleView v = BattleView::custom(custom_battle(3), {false, true});
    ASSERT_TRUE(until_players_turn(v));
    const size_t a = *v.battle.active_fighter();
    const int32_t actions = v.battle.fighters[a].actions;
    const bool self_option = !v.battle.options(a, a).empty();
    const size_t log = v.battle.log.size();
    frames(FrameScript().key(0, Key::Space), 1, [&](int) {
        v.advance(layout_of(v));
        return false;
    });
    ASSERT_TRUE(v.fx.has_value());
    if (!self_option) {
        EXPECT_TRUE(v.fx->is_pass());
        EXPECT_TRUE(v.battle.active_fighter() != a || v.battle.fighters[a].actions < actions);
    } else {
        EXPECT_NE(v.fx->action(), nullptr);
        EXPECT_GT(v.battle.log.size(), log);
    }
    EXPECT_FALSE(v.hint_lines(layout_of(v))) << "no hint while animating";

    // A click on a card that offers nothing leaves everything as it was.
    ASSERT_TRUE(until_players_turn(v));
    const size_t b = *v.battle.active_fighter();
    std::optional<size_t> no_target;
    for (size_t f = 0; f < v.battle.fighters.size(); ++f)
        if (f != b && v.battle.fighters[f].living() && v.battle.options(b, f).empty()) no_target = f;
    if (no_target) {
        const Battle before = v.battle;
        const auto p = centre_of(v, *no_target);
        std::optional<BattleView::HintLines> hint;
        frames(FrameScript().mouse_move(0, p.x, p.y).click(1, 0, p.x, p.y), 2, [&](int i) {
            if (i == 0) hint = v.hint_lines(layout_of(v));
            v.advance(layout_of(v));
            return true;
        });
        EXPECT_FALSE(hint);
        EXPECT_FALSE(v.fx);
        EXPECT_EQ(v.battle, before);
    }
}

TEST_F(Defaults, RetitlingTakesTheNewTextsAndRenamesEveryFighter) {
    BattleView v = BattleView::custom(custom_battle(2), {true, true});
    rules::content::Content c = builtin()->clone();
    for (auto& u : c.units) u.name = "Renamed " + std::string(u.name);
    v.retitle(std::make_shared<const rules::content::Content>(std::move(c)));
    for (const auto& f : v.battle.fighters) {
        EXPECT_EQ(f.name.rfind("Renamed ", 0), 0u) << f.name;
        EXPECT_EQ(f.name, v.battle.content->unit(f.unit).name);
    }
    v.retitle(nullptr);
    EXPECT_EQ(v.battle.fighters.front().name.rfind("Renamed ", 0), 0u) << "no content keeps the names";
}

TEST_F(Defaults, CardsShowTheirFightersSpellsAndTheHoveredOneIsHinted) {
    BattleView v = BattleView::custom(custom_battle(3), {false, true});
    ASSERT_TRUE(until_players_turn(v));
    const size_t a = *v.battle.active_fighter();
    const qm::data::SpellDef* spell = nullptr;
    for (const auto& s : builtin()->spells)
        if (s.cost_mana > 0 && !spell) spell = &s;
    ASSERT_TRUE(spell);
    v.battle.fighters[a].spells[0] = rules::units::SpellSlot{uint32_t(spell->id), 500};
    // The first badge stands at the portrait's left, 70 of 92 down.
    const ui::shell::Vec2 c = centre_of(v, a);
    Layout l;
    frames({}, 1, [&](int) {
        l = layout_of(v);
        return false;
    });
    const float b = l.card_w / 92;
    const ui::shell::Vec2 at{c.x - l.card_w / 2 + 11 * b, c.y - l.card_w / 2 + 81 * b};
    const ui::assets::Assets assets;
    for (const uint64_t now : {uint64_t(100), uint64_t(600)}) {
        ui::spell_badges::PENDING.slot().reset();
        std::optional<BattleView::HintLines> hint;
        frames(FrameScript().mouse_move(0, at.x, at.y), 1, [&](int) {
            v.draw(layout_of(v), "Custom battle", now, assets);
            hint = v.hint_lines(layout_of(v));
            return false;
        });
        if (now < 500) {
            ASSERT_TRUE(ui::spell_badges::PENDING.slot());
            EXPECT_EQ(ui::spell_badges::PENDING.slot()->spell.id, spell->id);
            EXPECT_EQ(ui::spell_badges::PENDING.slot()->left, 400u);
            EXPECT_FALSE(hint) << "the badge's popup stands in for the hint";
        } else {
            EXPECT_FALSE(ui::spell_badges::PENDING.slot()) << "a spell run out shows no badge";
            EXPECT_TRUE(hint) << "the acting fighter's own cell hints";
        }
    }
}

TEST_F(Defaults, HoverHintsNameTheActionAndItsPreview) {
    BattleView v = BattleView::custom(custom_battle(3), {false, true});
    ASSERT_TRUE(until_players_turn(v));
    const size_t a = *v.battle.active_fighter();
    size_t checked = 0;
    for (size_t f = 0; f < v.battle.fighters.size(); ++f) {
        const auto options = v.battle.options(a, f);
        if (options.empty() || !v.battle.fighters[f].living()) continue;
        const auto p = centre_of(v, f);
        std::optional<BattleView::HintLines> hint;
        frames(FrameScript().mouse_move(0, p.x, p.y), 1, [&](int) {
            hint = v.hint_lines(layout_of(v));
            return false;
        });
        ASSERT_TRUE(hint);
        ASSERT_EQ(hint->lines.size(), 2u);
        EXPECT_TRUE(hint->lines[0].find(v.battle.fighters[f].name) != std::string::npos) << hint->lines[0];
        EXPECT_EQ(hint->lines[1], bv::preview_text(v.battle, a, f, options.front()));
        ++checked;
    }
    EXPECT_GT(checked, 0u);

    // The preview's wording by what it previews.
    Battle b = v.battle;
    std::optional<size_t> enemy;
    for (size_t f = 0; f < b.fighters.size(); ++f)
        if (b.fighters[f].team == Team::Enemy) enemy = f;
    ASSERT_TRUE(enemy);
    const int32_t d = b.preview(a, *enemy, OptionKind::Melee).amount;
    if (d > 0) {
        b.fighters[*enemy].hp = d + 5;
        EXPECT_EQ(bv::preview_text(b, a, *enemy, OptionKind::LongStrike).find("Long strike: damage -"), 0u);
        EXPECT_EQ(bv::preview_text(b, a, *enemy, OptionKind::Melee), "Damage -" + std::to_string(d) + " hits");
        b.fighters[*enemy].hp = d;
        EXPECT_EQ(bv::preview_text(b, a, *enemy, OptionKind::Melee), "Damage -" + std::to_string(d) + " hits (kills)");
    }
}

TEST_F(Defaults, SpeedCyclesOnlyWhileWatching) {
    BattleView v = BattleView::custom(custom_battle(3), {false, true});
    ASSERT_TRUE(until_players_turn(v));
    frames(FrameScript().key(0, Key::S), 1, [&](int) {
        v.advance(layout_of(v));
        return false;
    });
    EXPECT_EQ(v.speed, 1) << "S does nothing while the player plays";
    v.watch = true;
    std::vector<uint8_t> seen;
    frames(FrameScript().key(0, Key::S).key(2, Key::S).key(4, Key::S), 6, [&](int i) {
        if (v.fx) v.fx.reset();
        v.advance(layout_of(v));
        if (i % 2 == 0) seen.push_back(v.speed);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<uint8_t>{2, 4, 1}));
    EXPECT_EQ(bv::SPEED.slot(), 1);
    v.speed = 3;
    v.next_speed();
    EXPECT_EQ(v.speed, 2);
    EXPECT_EQ(BattleView::custom(custom_battle(2), {true, true}).speed, 2) << "a new view starts with the slot";
}

TEST_F(Defaults, TheBattleCodeGoesToTheClipboardWithItsLength) {
    BattleView v = BattleView::custom(custom_battle(3), {false, true});
    HeadlessShell* seen = nullptr;
    HeadlessShell shell;
    auto task = [&](HeadlessShell& s) -> ui::shell::FrameTask {
        v.copy_battle_code();
        seen = &s;
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_TRUE(seen);
    EXPECT_EQ(shell.clipboard(), v.code);
    ASSERT_TRUE(v.notice);
    EXPECT_EQ(v.notice->first, "Battle code copied (" + std::to_string(v.code.size()) +
                                   " characters): paste it in a chat or in «Custom battle».");
    EXPECT_TRUE(rules::custom_code::decode(shell.clipboard(), *builtin()));
}

TEST(BattleTitle, HeroAndEnemyFilledOnce) {
    rules::playthrough::Game g = demo_with_foe();
    g.set_hero_name("{enemy}");
    g.world.armies[0].name = "  ";
    const std::string t = bv::battle_title(g);
    EXPECT_TRUE(t.starts_with("Battle: the army of hero {enemy} against ")) << t;
}

TEST(BattleExperience, LevelWalkStopsAtAStepOfZero) {
    const auto& c = *builtin();
    const uint32_t unit = rules::custom::choices(c).front();
    EXPECT_GE(bv::levels_gained(c, unit, 1, 0, 1'000'000'000), 0);
    EXPECT_EQ(bv::levels_gained(c, unit, 1, 0, 0), 0);
}

}  // namespace
