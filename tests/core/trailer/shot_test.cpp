#include "core/trailer/shot.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Messages = std::vector<std::string>;

Messages messages_of(std::string_view text) {
    auto shot = trailer::parse(text);
    return shot.ok() ? Messages{} : shot.error();
}

// A shot that passes the checks after the last line, with one more line 3.
std::string with(std::string_view line) { return "map M\nduration 20\n" + std::string(line) + "\n"; }

TEST(ShotFile, EveryBadLineIsReportedWithItsNumberLabelAndText) {
    const std::string keywords =
        ": no such line (map, save, hero, seed, size, fps, music, battles, hour, clock, look, ui, fog, view, edge, "
        "duration, event, at, walk, pass, reveal, battle, battle_speed, lang, layout, fps_counter)";
    const std::string far = ": cells and offsets are from -100000 to 100000";
    struct Case {
        const char* line;
        std::string message;  // empty when the line is taken
    } cases[] = {
        {"map", "line 3: map: no name given"},
        {"hero paladin", "line 3: hero: `paladin`: knight, archmage or ranger"},
        {"hero knight ranger", "line 3: hero: one value only, got 2"},
        {"seed", "line 3: seed: no value given"},
        {"seed 4294967296", "line 3: seed: `4294967296`: not a whole number from 0 to 4294967295"},
        {"seed +4294967295", ""},
        {"size 1921x1080", "line 3: size: 1921x1080: width 16 to 5120 and height 16 to 2160, both even"},
        {"size 5120x2160", ""},
        {"size 16x16", ""},
        {"size 14x16", "line 3: size: 14x16: width 16 to 5120 and height 16 to 2160, both even"},
        {"size 1920X1080", "line 3: size: `1920X1080`: write WIDTHxHEIGHT, e.g. 1920x1080"},
        {"fps 0", "line 3: fps: 0: from 1 to 120"},
        {"fps 121", "line 3: fps: 121: from 1 to 120"},
        {"fps -5", "line 3: fps: `-5`: not a whole number"},
        {"music loud", "line 3: music: `loud`: on or off"},
        {"battles here", "line 3: battles: `here`: map or show"},
        {"clock stop", "line 3: clock: `stop`: run or hold"},
        {"view 3d", "line 3: view: `3d`: flat or 25d"},
        {"edge wrap", "line 3: edge: `wrap`: clamp or free"},
        {"lang de", "line 3: lang: `de`: ru or en"},
        {"layout tablet", "line 3: layout: `tablet`: phone or desktop"},
        {"fps_counter 1", "line 3: fps_counter: `1`: on or off"},
        {"Map M", "line 3: line: `Map`" + keywords},
        {"hour 24", "line 3: hour: `24`: an hour from 0 to 23 (fractions allowed, e.g. 6.5)"},
        {"hour 6.5", ""},
        {"hour", "line 3: hour: no value given"},
        {"hour soon 6", "line 3: hour: `soon`: not a time (seconds, e.g. 2 or 2s)"},
        {"hour 1 2 3",
         "line 3: hour: 3 values: write `hour <h>` (the start) or `hour <t> <h>` (a timed hour), e.g. `hour 6s 23`"},
        {"duration 0", "line 3: duration: 0: must be above 0"},
        {"duration -0", "line 3: duration: 0: must be above 0"},
        {"duration 4ss", "line 3: duration: `4ss`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration inf", "line 3: duration: `inf`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration nan", "line 3: duration: `nan`: not a time (seconds, e.g. 16 or 16s)"},
        {"duration 86400.5", "line 3: duration: `86400.5`: at most 86400 seconds"},
        {"event 3", "line 3: event: needs two words: the event number and the choice (0 is the first button)"},
        {"event 3 x", "line 3: event: `event 3 x`: needs an event number and a choice number"},
        {"event 3 18446744073709551615", ""},
        {"at", "line 3: at: needs a time first, e.g. `at 16s pitch=12`"},
        {"at 1x", "line 3: at: `1x`: not a time (seconds, e.g. 16 or 16s)"},
        {"at 1 pitch", "line 3: at: `pitch`: write key=value"},
        {"at 1 pitch=95", "line 3: pitch: 95: from 0 to 90 (90 is the top-down view, 0 to 5 the eyes view)"},
        {"at 1 pitch=90#top", ""},
        {"at 1 pitch=steep", "line 3: pitch: `steep` is not a number"},
        {"at 1 fov=2.5", "line 3: fov: 2.5: from 5 to 120 degrees"},
        {"at 1 dist=0", "line 3: dist: 0: must be above 0"},
        {"at 1 dist=inf", "line 3: dist: inf: must be above 0"},
        {"at 1 flat=-1", "line 3: flat: -1: must not be negative"},
        {"at 1 height=0.05", "line 3: height: 0.05: from 0.1 to 5 cells"},
        {"at 1 eye=0.5", ""},
        {"at 1 eye=1.5", "line 3: eye: 1.5: 0 or 1"},
        {"at 1 yaw=-720", ""},
        {"at 1 yaw=nan", "line 3: yaw: `nan`: not a finite number of degrees"},
        {"at 1 yaw=-inf", "line 3: yaw: `-inf`: not a finite number of degrees"},
        {"at 1 tilt=3",
         "line 3: at: `tilt`: no such key (pitch, fov, dist, fit, bend, flat, radius, width, ahead, behind, near, yaw, "
         "eye, height, horizon, zoom, target, ease)"},
        {"at 1 ease=smooth", "line 3: ease: `smooth`: linear, in, out or inout"},
        {"at 1 target=army:300",
         "line 3: target: `army:300`: write army:<id>, or army:<id>+dx,dy (the id as --plan prints it, without the A)"},
        {"at 1 target=hero+", "line 3: target: `hero+`: write hero or hero+dx,dy"},
        {"at 1 target=12",
         "line 3: target: `12`: write a cell as x,y, or hero, or hero+dx,dy, or army:<id>, or army:<id>+dx,dy"},
        {"walk", "line 3: walk: needs a time and a route of cells"},
        {"walk 1", "line 3: walk: the route has no cell (write x,y x,y ...)"},
        {"walk x 1,2", "line 3: walk: `x`: not a time"},
        {"walk 1 1,2 3", "line 3: walk: `3`: a cell is x,y"},
        // Cells and offsets the game's whole-cell sums could not hold.
        {"walk 1 1,2 1e10,nan", "line 3: walk: `1e10,nan`" + far},
        {"walk 1 100001,0", "line 3: walk: `100001,0`" + far},
        {"reveal 1 3e9,4 2", "line 3: reveal: `3e9,4`" + far},
        {"reveal 1 4,-2147483648 40", "line 3: reveal: `4,-2147483648`" + far},
        {"reveal 1 -100000,100000 40", ""},
        {"at 1 target=1e30,2", "line 3: target: `1e30,2`" + far},
        {"at 1 target=hero+3e9,0", "line 3: target: `hero+3e9,0`" + far},
        {"at 1 target=army:7+0,-1e12", "line 3: target: `army:7+0,-1e12`" + far},
        {"at 1 target=army:7+0,-100000", ""},
        {"pass 1", "line 3: pass: needs a time and a span, e.g. `pass 4s 3d` or `pass 4s 12h`"},
        {"pass 1 366d", "line 3: pass: `366d`: from 1 hour to 365 days"},
        {"pass 1 8760h", ""},
        {"pass 1 0h", "line 3: pass: `0h`: from 1 hour to 365 days"},
        {"pass 1 3w", "line 3: pass: `3w`: a span is a number of hours (h) or days (d), e.g. 3d"},
        {"pass 1 d", "line 3: pass: `d`: a span is a number of hours (h) or days (d), e.g. 3d"},
        {"pass 1 4294967295d", "line 3: pass: `4294967295d`: from 1 hour to 365 days"},
        {"reveal 1 3.9,4 -1", "line 3: reveal: -1: a radius from 0 to 40 cells"},
        {"reveal 1 3.9,4 41", "line 3: reveal: 41: a radius from 0 to 40 cells"},
        {"reveal 1 3.9,4 2.5", "line 3: reveal: `2.5`: a radius is a whole number of cells"},
        {"reveal 1 3,4", "line 3: reveal: needs a time, a cell and a radius, e.g. `reveal 2s 12,30 3`"},
        {"battle X", "line 3: battle: `X`: an army's id (the number --plan prints as A<id>)"},
        {"battle AA12", ""},
        {"battles show\nbattle_speed 9", "line 4: battle_speed: 9: from 0.05 to 8 times the animations"},
        {"battles show\nbattle_speed 0.01", "line 4: battle_speed: 0.01: from 0.05 to 8 times the animations"},
        {"battles show\nbattle_speed quick", "line 4: battle_speed: `quick` is not a number"},
        {"battles show\nbattle_speed 1 2 3",
         "line 4: battle_speed: write `battle_speed <x>` (the header) or `battle_speed <t> <x>` (a timed pace), e.g. "
         "`battle_speed 2s 0.25`"},
        {"battles show\nbattle_speed 2 1\nbattle_speed 2 1",
         "line 5: battle_speed: 2s: another battle_speed line has this time"},
        {"battle_speed 0.5", "line 3: battle_speed: the pace is for a battle on its screen (`battles show`)"},
        {"look", "line 3: look: needs at least one key=value, e.g. `look lighting=on shadows=sun`"},
        {"look lighting", "line 3: look: `lighting`: write key=value"},
        {"look glow=on",
         "line 3: look: `glow`: no such key (preset, lighting, shadows, water, water_rate, water_quality, weather, "
         "living, mist, anim)"},
        {"look lighting=on water=deep", "line 3: look: `water=deep`: off, on"},
        {"look preset=оригинал", ""},
        {"at 3 pitch=10\nat 2 pitch=20", "line 4: at: 2s: keyframes must go in time order"},
        {"at 3 pitch=10\nat 3s pitch=20", "line 4: at: 3s: another keyframe has this time"},
        {"at 1 zoom=1", "line 3: zoom: zoom is the flat view's (`view flat`); the 2.5D view takes fit"},
        {"hour 5 6\nhour 5s 7", "hour: two timed hour lines at 5s"},
        {"at 30 pitch=10", "duration: 20s ends before a line at 30s"},
    };
    for (const auto& c : cases) {
        const Messages want = c.message.empty() ? Messages{} : Messages{c.message};
        EXPECT_EQ(messages_of(with(c.line)), want) << c.line;
    }
}

TEST(ShotFile, WholeFilesGiveTheirMessagesInOrder) {
    struct Case {
        const char* text;
        Messages messages;
    } cases[] = {
        {"",
         {"map: the shot names no map (`map <name>` or `save <file>`)",
          "duration: the shot has no time to play (give `duration <seconds>` or a timed line)"}},
        {"# only a comment\n\n   \r\n",
         {"map: the shot names no map (`map <name>` or `save <file>`)",
          "duration: the shot has no time to play (give `duration <seconds>` or a timed line)"}},
        {"map M\nview flat\nat 1 zoom=1 fov=30 pitch=20 target=3,4",
         {"line 3: pitch: `view flat` takes target and zoom only (`view 25d` for the others)",
          "line 3: fov: `view flat` takes target and zoom only (`view 25d` for the others)"}},
        {"fps 0\nmap M\nsize 1x1\nat 2 pitch=1",
         {"line 1: fps: 0: from 1 to 120", "line 3: size: 1x1: width 16 to 5120 and height 16 to 2160, both even"}},
        // A line that fails leaves its time out of the shot's length.
        {"map M\nat 5 pitch=200",
         {"line 2: pitch: 200: from 0 to 90 (90 is the top-down view, 0 to 5 the eyes view)",
          "duration: the shot has no time to play (give `duration <seconds>` or a timed line)"}},
        {"map M\nbattles show\nbattle_speed 2 1\nbattle_speed 1 1",
         {"line 4: battle_speed: 1s: battle_speed lines must go in time order",
          "duration: the shot has no time to play (give `duration <seconds>` or a timed line)"}},
        {"map M\nbattle_speed 2 1\nbattle_speed 3 1\nduration 4",
         {"line 2: battle_speed: the pace is for a battle on its screen (`battles show`)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(messages_of(c.text), c.messages) << c.text;
}

TEST(ShotFile, AGoodShotHoldsWhatItsLinesSay) {
    auto shot = trailer::parse(
        "map Some\t Map.QMm.QMm\r\n"
        "hero ranger\nseed 7\nsize 640x360\nfps 30\nmusic off\nbattles show\nhour 6.5\nhour 9s 22\nhour 3s 20\n"
        "clock hold\nlook preset=high lighting=on\nui on\nfog on\nedge free\nlayout phone\nfps_counter on\n"
        "event 4 1\nevent 4 2\nlang en\nbattle A9\nbattle_speed 0.5\nbattle_speed 1s 2\n"
        "at 0 pitch=90#top\nat 4s yaw=350 target=army:7+1.5,-2 ease=out\nat 5 target=hero2,3\nat 6 target=army:7+\n"
        "at 7 target=hero\n"
        "reveal 8 3.9,4 2\nwalk 2 12.7,-3.5 100000,-99999.9\npass 2 3d\n");
    ASSERT_TRUE(shot.ok()) << shot.error()[0];
    const trailer::Shot& s = *shot;
    EXPECT_EQ(s.map, trailer::MapRef{trailer::map_ref::Scenario{"Some Map"}});
    EXPECT_EQ(s.hero, "ranger");
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.width, 640u);
    EXPECT_EQ(s.height, 360u);
    EXPECT_EQ(s.fps, 30u);
    EXPECT_FALSE(s.music);
    EXPECT_TRUE(s.battles_show && s.clock_hold && s.ui && s.fog && s.edge_free && s.layout_phone && s.fps_counter);
    EXPECT_FALSE(s.view_flat);
    EXPECT_EQ(s.start_hour, 6.5);
    EXPECT_EQ(s.hours, (std::vector<trailer::HourLine>{{3, 20}, {9, 22}}));
    EXPECT_EQ(s.look, (std::vector<std::pair<std::string, std::string>>{{"preset", "high"}, {"lighting", "on"}}));
    EXPECT_EQ(s.events, (std::map<uint32_t, uint64_t>{{4, 2}}));
    EXPECT_EQ(s.lang, "en");
    EXPECT_EQ(s.battle, 9u);
    EXPECT_EQ(s.battle_speed, (trailer::PaceLine{0, 22, 0.5f}));
    EXPECT_EQ(s.battle_speeds, (std::vector<trailer::PaceLine>{{1, 23, 2}}));
    EXPECT_EQ(s.duration, 9);
    EXPECT_FALSE(s.duration_given);
    ASSERT_EQ(s.keys.size(), 5u);
    EXPECT_EQ(trailer::slot(s.keys[0], "pitch"), 90.0f);
    EXPECT_EQ(s.keys[0].ease, trailer::Ease::InOut);
    EXPECT_EQ(s.keys[0].line, 24u);
    EXPECT_EQ(trailer::slot(s.keys[1], "yaw"), 350.0f);
    EXPECT_EQ(s.keys[1].values[10], 350.0f);  // yaw is the eleventh key
    EXPECT_EQ(s.keys[1].ease, trailer::Ease::Out);
    EXPECT_EQ(s.keys[1].target, trailer::Target{(trailer::target::Army{7, 1.5f, -2})});
    EXPECT_EQ(s.keys[2].target, trailer::Target{(trailer::target::Hero{2, 3})});
    EXPECT_EQ(s.keys[3].target, trailer::Target{(trailer::target::Army{7, 0, 0})});
    EXPECT_EQ(s.keys[4].target, trailer::Target{(trailer::target::Hero{0, 0})});
    // Sorted by time, file order kept among equal times; cells whole, toward zero.
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0], trailer::Action{(trailer::action::Walk{{{12, -3}, {100000, -99999}}, 2, 30})});
    EXPECT_EQ(s.actions[1], trailer::Action{(trailer::action::Pass{2, 31, 72})});
    EXPECT_EQ(s.actions[2], trailer::Action{(trailer::action::Reveal{8, {3, 4}, 29, 2})});

    auto save = trailer::parse("save  my   game.QMm\nduration 1");
    ASSERT_TRUE(save.ok());
    EXPECT_EQ(save->map, trailer::MapRef{trailer::map_ref::Save{"my game.QMm"}});
    EXPECT_TRUE(save->duration_given);
}

TEST(ShotFile, TheBattlePaceFollowsItsLines) {
    auto pace_at = [](std::string_view lines, double t) {
        auto shot = trailer::parse("map M\nbattles show\nduration 10\n" + std::string(lines));
        EXPECT_TRUE(shot.ok()) << lines;
        return shot.ok() ? shot->battle_pace(t) : std::nullopt;
    };
    EXPECT_EQ(pace_at("", 1), std::nullopt);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 0 2", 0), 2.0f);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 0 2", 5), 2.0f);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 4 1", 0), 0.5f);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 4 1", 2), 0.75f);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 4 1", 4), 1.0f);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 4 1", 9), 1.0f);
    EXPECT_EQ(pace_at("battle_speed 0.5\nbattle_speed 4 1", std::nan("")), std::nullopt);
}

}  // namespace
