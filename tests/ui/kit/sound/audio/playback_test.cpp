// The sound half of the sound state against a recording output and the
// fixture install: what loads, which cues play, the music's fades, retries
// and failures, the holiday replacements and a trailer's sound log.
#include <gtest/gtest.h>

#include "support/ui/kit/base/settings/save_dir.hpp"
#include "support/env.hpp"
#include "support/ui/kit/sound/audio/sound_install.hpp"
#include "ui/kit/sound/audio/audio.hpp"
#include "ui/kit/sound/audio/output.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/base/holiday_signal/landed.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/reports/trailer/trailer_runtime.hpp"

namespace ui::audio {
using namespace ui::settings;
namespace {

namespace fs = std::filesystem;
using morvek_test::SoundRecorder;
using Call = SoundRecorder::Call;
using jukebox::Mood;

struct Playback : SaveDirTest {
    morvek_test::SoundInstall install;
    std::shared_ptr<SoundRecorder> out = std::make_shared<SoundRecorder>();
    morvek_test::EnvVar no_audio{"MORVEK_NO_AUDIO", std::nullopt};
    morvek_test::EnvVar hub{"MORVEK_HUB_DIR", (tmp / "hub").string()};
    double t = 100;
    float dt = 0.1f;
    std::string log;

    void SetUp() override {
        frame_input::hook_audio();
        holiday::hook_audio();
        trailer::hook_audio();
        output::OUTPUT.slot() = out;
        CUES.slot().clear();
        ON_RELEASE.slot().reset();
    }
    void TearDown() override {
        SaveDirTest::TearDown();
        output::OUTPUT.slot().reset();
        holiday::ON.slot() = holiday::MOD_RUNNING.slot() = false;
        trailer::RUNTIME.slot().sound.reset();
        frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.mapped.left_down = false; });
    }
    Audio make() {
        Audio a;
        a.log = true;
        a.now = [this] { return t; };
        a.step = [this] { return dt; };
        ::testing::internal::CaptureStderr();
        a.set_install(install.dir);
        log = ::testing::internal::GetCapturedStderr();
        return a;
    }
    // One frame with the log kept.
    void frame(Audio& a, Mood mood) {
        ::testing::internal::CaptureStderr();
        a.frame(mood);
        log += ::testing::internal::GetCapturedStderr();
    }
    shell::sound::SoundId effect(const Audio& a, const char* name) { return a.backend->effects.at(name)->id(); }
    bool logged(const std::string& line) const { return log.find(line) != std::string::npos; }
};

TEST_F(Playback, TheInstallLoadsOnceWithWhatCannotPlayLoggedAndLeftOut) {
    Audio a = make();
    ASSERT_TRUE(a.backend);
    // Nine files load; the case twin replaces the first "Battle-Fight", whose sound is deleted.
    EXPECT_EQ(out->count(Call::Load), 9u);
    EXPECT_EQ(a.backend->effects.size(), 8u);
    EXPECT_TRUE(logged("audio: 8 effects loaded in ")) << log;
    EXPECT_TRUE(logged(" ms from " + install.dir.string() + ", 7 music tracks, raw music at 22050 Hz")) << log;
    EXPECT_TRUE(logged("Spell-Good=gone.wav: cannot read ")) << log;
    EXPECT_TRUE(logged("Spell-Evil=broken.wav: sound: ")) << log;
    ASSERT_EQ(out->count(Call::Remove), 1u);
    const auto released =
        std::find_if(out->calls.begin(), out->calls.end(), [](const Call& c) { return c.kind == Call::Remove; });
    for (const auto& [name, sound] : a.backend->effects) EXPECT_NE(sound->id(), released->id) << name;
    // The same folder again changes nothing; another one reloads.
    a.set_install(install.dir);
    EXPECT_EQ(out->count(Call::Load), 9u);
    a.set_install(std::nullopt);
    EXPECT_FALSE(a.backend);
    EXPECT_EQ(out->count(Call::Remove), 9u);
}

TEST_F(Playback, WithoutAnOutputNothingPlaysAndTheEffectsAreLogged) {
    output::OUTPUT.slot().reset();
    Audio a = make();
    ASSERT_TRUE(a.backend);
    EXPECT_TRUE(a.backend->effects.empty());
    EXPECT_TRUE(logged("click.wav: cannot be played")) << log;
}

TEST_F(Playback, CuesPlayOncePerFrameByTheirKeys) {
    Audio a = make();
    struct Case {
        std::vector<Cue> cues;
        std::vector<const char*> played;
    };
    const std::vector<Case> cases = {
        {{{uint8_t(CueKind::Fight)}, {uint8_t(CueKind::Fight)}}, {"battle-fight"}},
        {{{uint8_t(CueKind::GlobalEvent), 1}, {uint8_t(CueKind::GlobalEvent), 2}},
         {"global-event-2", "global-event-3"}},
        {{{uint8_t(CueKind::GlobalEvent), 5}}, {"global-event-3"}},
        {{{uint8_t(CueKind::Item), 8}}, {"item-potion"}},
        {{{uint8_t(CueKind::Item), 200}}, {"item-item"}},
    };
    for (const Case& c : cases) {
        out->calls.clear();
        for (const Cue& q : c.cues) cue(q.kind, q.variant);
        frame(a, Mood::silence());
        ASSERT_EQ(out->count(Call::Play), c.played.size()) << c.played[0];
        for (const char* name : c.played) {
            const auto id = effect(a, name);
            EXPECT_EQ(out->count(Call::Play, id), 1u) << name;
            EXPECT_EQ(out->count(Call::Stop, id), 1u) << name << ": a replay stops the running copy first";
            EXPECT_FLOAT_EQ(*out->volume(id), 0.8f);
        }
    }
    EXPECT_TRUE(logged("audio: sfx Battle-Fight (fight.wav) at 0.8")) << log;
    cue(CueKind::Gold);
    frame(a, Mood::silence());
    EXPECT_TRUE(logged("audio: sfx Item-Gold has no sound")) << log;
}

TEST_F(Playback, MutedEffectsAndTheReleaseCueWaitForNothingToPlay) {
    Audio a = make();
    a.settings.sfx_muted = true;
    cue(CueKind::ButtonDown);
    frame(a, Mood::silence());
    EXPECT_EQ(out->count(Call::Play), 0u);
    EXPECT_TRUE(logged("audio: sfx InterfaceButtonDown muted")) << log;
    a.settings.sfx_muted = false;

    frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.mapped.left_down = true; });
    ON_RELEASE.slot() = Cue{uint8_t(CueKind::Gold)};
    ON_RELEASE.slot() = Cue{uint8_t(CueKind::ButtonDown)};
    frame(a, Mood::silence());
    frame(a, Mood::silence());
    EXPECT_EQ(out->count(Call::Play), 0u) << "held while the button is down";
    frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.mapped.left_down = false; });
    frame(a, Mood::silence());
    EXPECT_EQ(out->count(Call::Play, effect(a, "interfacebuttondown")), 1u);
    EXPECT_FALSE(ON_RELEASE.slot());
}

TEST_F(Playback, TheFirstTrackStartsFullTheNextCrossFadesAndAFadingOneComesBack) {
    Audio a = make();
    frame(a, Mood::menu());
    ASSERT_TRUE(a.backend->current);
    const auto menu = a.backend->current->sound->id();
    const Call& first = out->calls.back();
    EXPECT_TRUE(first.kind == Call::Play && first.id == menu && first.volume == 0.6f && !first.looped);
    EXPECT_TRUE(logged("audio: music BkgMenuMain (menu.wav, 0.2 s, decoded in ")) << log;

    frame(a, Mood::map());
    const auto map = a.backend->current->sound->id();
    EXPECT_EQ(a.backend->current->name, "BkgMap2");
    EXPECT_NEAR(a.backend->current->length, 0.5, 0.01) << "the Ogg of the same stem was read";
    EXPECT_TRUE(logged("at 0.6, fading in over 2.0 s")) << log;
    for (int i = 0; i < 9; ++i) frame(a, Mood::map());
    EXPECT_NEAR(*out->volume(map), 0.3f, 1e-5);
    EXPECT_NEAR(*out->volume(menu), 0.3f, 1e-5);

    // Back to the menu while it still fades: the same sound, no restart.
    const size_t loads = out->count(Call::Load);
    frame(a, Mood::menu());
    EXPECT_EQ(a.backend->current->sound->id(), menu);
    EXPECT_EQ(out->count(Call::Load), loads);
    EXPECT_EQ(out->count(Call::Play, menu), 1u);
    EXPECT_TRUE(logged("audio: music BkgMenuMain fades back in over 2.0 s")) << log;
    EXPECT_NEAR(*out->volume(menu), 0.6f * (0.5f + 0.1f * 0.5f / 2), 1e-5);

    // A frame of half a second moves the fades by a tenth.
    dt = 0.5f;
    frame(a, Mood::menu());
    EXPECT_NEAR(a.backend->current->elapsed, 0.2f, 1e-6);
    dt = 0.1f;
    for (int i = 0; i < 20; ++i) frame(a, Mood::menu());
    EXPECT_TRUE(a.backend->fading.empty());
    EXPECT_EQ(out->count(Call::Stop, map), 1u) << "faded out and let go";
    EXPECT_EQ(out->count(Call::Remove, map), 1u);
}

TEST_F(Playback, TheRotationsFourSecondFadeIsUsedOnce) {
    Audio a = make();
    frame(a, Mood::map());
    a.set_map_track("BkgMap1", 4);
    frame(a, Mood::map());
    EXPECT_EQ(a.backend->current->name, "BkgMap1");
    EXPECT_FLOAT_EQ(a.backend->current->duration, 4);
    EXPECT_FLOAT_EQ(a.backend->fading.back().duration, 4);
    EXPECT_TRUE(logged("fading in over 4.0 s")) << log;
    frame(a, Mood::battle(true));
    EXPECT_FLOAT_EQ(a.backend->current->duration, 2);
}

TEST_F(Playback, UnreadableTracksAreRetriedAndUndecodableOnesLeaveTheJukebox) {
    Audio a = make();
    frame(a, Mood::map());
    a.set_map_track("BkgMap3", 2);
    frame(a, Mood::map());
    EXPECT_TRUE(logged("BkgMap3=gone.wav: cannot read ")) << log;
    EXPECT_TRUE(logged(" (will retry in 5 s)")) << log;
    a.set_map_track("BkgMap4", 2);
    frame(a, Mood::map());
    EXPECT_TRUE(logged("BkgMap4=broken.wav: sound: ")) << log;
    const auto& av = a.backend->jukebox.available;
    EXPECT_EQ(std::find(av.begin(), av.end(), "BkgMap4"), av.end());
    EXPECT_NE(std::find(av.begin(), av.end(), "BkgMap3"), av.end());
}

TEST_F(Playback, HolidaySoundsReplaceTheNormalOnesAndFallBackOnceWithTheirLines) {
    holiday::ON.slot() = holiday::MOD_RUNNING.slot() = true;
    const fs::path bell = tmp / "bell.ogg", broken = tmp / "broken.ogg";
    fs::copy_file(morvek_test::tone_ogg(), bell);
    morvek_test::write_file(broken, "OggS but no more");
    {
        morvek_test::EnvVar music{"MORVEK_HOLIDAY_MUSIC", bell.string()};
        morvek_test::EnvVar hover{"MORVEK_HOLIDAY_HOVER", bell.string()};
        Audio a = make();
        cue(CueKind::MenuHover);
        frame(a, Mood::menu());
        EXPECT_TRUE(logged("audio: holiday bell at 0.8")) << log;
        EXPECT_EQ(out->count(Call::Play, effect(a, "mainmenuselect-1")), 0u);
        EXPECT_NEAR(a.backend->current->length, 0.5, 0.01) << "the holiday file, not menu.wav";
        EXPECT_TRUE(a.backend->current->holiday_file);
        // The look turned off: the install's menu track starts.
        holiday::ON.slot() = false;
        frame(a, Mood::menu());
        EXPECT_NEAR(a.backend->current->length, 0.25, 0.01);
        EXPECT_FALSE(a.backend->current->holiday);
    }
    {
        morvek_test::EnvVar music{"MORVEK_HOLIDAY_MUSIC", broken.string()};
        morvek_test::EnvVar hover{"MORVEK_HOLIDAY_HOVER", broken.string()};
        holiday::ON.slot() = true;
        Audio a = make();
        for (int i = 0; i < 2; ++i) {
            cue(CueKind::MenuHover);
            frame(a, Mood::menu());
        }
        EXPECT_EQ(out->count(Call::Play, effect(a, "mainmenuselect-1")), 2u);
        EXPECT_NEAR(a.backend->current->length, 0.25, 0.01);
        const std::string hover_line = "holiday hover " + broken.string() + ": sound: bad Ogg Vorbis: ";
        const size_t at = log.find(hover_line);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(hover_line, at + 1), std::string::npos) << "once";
        EXPECT_TRUE(logged("; the install's track")) << log;
    }
    {
        // A missing named file means no holiday music at all; the hub's is not tried.
        morvek_test::EnvVar music{"MORVEK_HOLIDAY_MUSIC", (tmp / "none.ogg").string()};
        fs::create_directories(tmp / "hub" / "holiday");
        fs::copy_file(morvek_test::tone_ogg(), tmp / "hub" / "holiday" / "menu.ogg");
        EXPECT_FALSE(holiday_menu_file("BkgMenuMain"));
        morvek_test::EnvVar empty{"MORVEK_HOLIDAY_MUSIC", ""};
        EXPECT_EQ(holiday_menu_file("BkgMenuMain"), tmp / "hub" / "holiday" / "menu.ogg");
        EXPECT_FALSE(holiday_menu_file("BkgMap1"));
    }
}

TEST_F(Playback, ATrailerRecordingLogsItsSoundsAndPlaysNothing) {
    Audio a = make();
    trailer::SoundRec rt;
    rt.dir = install.dir;
    rt.table = a.backend->table;
    rt.jukebox = jukebox::Jukebox(rt.table);
    trailer::RUNTIME.slot().sound = std::move(rt);
    const size_t calls = out->calls.size();
    a.settings.music_volume = 0.2f;
    cue(CueKind::ButtonDown);
    cue(CueKind::Gold);
    frame(a, Mood::menu());
    EXPECT_EQ(out->calls.size(), calls);
    EXPECT_FALSE(a.saved.music_volume == 0.2f) << "the settings wait";
    const auto& entries = trailer::RUNTIME.slot().sound->log.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, ::trailer::SoundEntry::Kind::Effect);
    EXPECT_EQ(entries[0].name, "click.wav");
    EXPECT_EQ(entries[1].kind, ::trailer::SoundEntry::Kind::Music);
    EXPECT_EQ(entries[1].name, "menu.wav");
}

TEST_F(Playback, NoInstallOrTheSwitchMakesItSilentAndLogsTheCues) {
    struct Case {
        std::optional<std::string> no_audio;
        bool install;
        const char* line;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, false, "audio: silent (no install)"},
                                           {"1", true, "audio: silent (MORVEK_NO_AUDIO is set)"},
                                           {"0", true, nullptr}}) {
        morvek_test::EnvVar off{"MORVEK_NO_AUDIO", c.no_audio};
        Audio a;
        a.log = true;
        ::testing::internal::CaptureStderr();
        a.backend = a.load_for(c.install ? std::optional(install.dir) : std::nullopt);
        cue(CueKind::ButtonDown);
        a.frame(Mood::menu());
        const std::string got = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(a.backend.has_value(), c.line == nullptr);
        if (!c.line) continue;
        EXPECT_NE(got.find(c.line), std::string::npos) << got;
        EXPECT_NE(got.find("audio (silent): InterfaceButtonDown"), std::string::npos) << got;
    }
}

}  // namespace
}  // namespace ui::audio
