// The sound state's settings half: when the live record reaches the file
// (each frame unless the pointer is down, on demand, at exit), the retry of
// a failed write, the exit's wait for the saves move, and pulled settings.
#include "ui/kit/sound/audio/audio.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "support/ui/kit/base/settings/save_dir.hpp"
#include "support/restored.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/reports/trailer/trailer_runtime.hpp"

namespace ui::audio {
using namespace ui::settings;
namespace {

namespace fs = std::filesystem;
using morvek_test::read_file;

struct Live : SaveDirTest {
    double now = 1000;

    Audio make() {
        Audio a;
        a.wall = [this] { return now; };
        return a;
    }
    static void pointer(bool down) {
        frame_input::STATE.with_borrow_mut([&](frame_input::State& s) { s.mapped.left_down = down; });
    }
    void SetUp() override {
        bench::hook_settings();
        saves_move::hook_settings();
        frame_input::hook_audio();
        trailer::hook_audio();
    }
    void TearDown() override {
        SaveDirTest::TearDown();
        pointer(false);
        keymap::reset_bindings();
        (void)cloud_store::take_pulled();
    }
};

TEST_F(Live, AnUnchangedRecordIsNotWrittenAndAChangedOneIsBoundedOnce) {
    Audio a = make();
    a.frame();
    EXPECT_FALSE(fs::exists(file));
    a.settings.music_volume = 3;
    pointer(true);  // a slider being dragged
    a.frame();
    EXPECT_FALSE(fs::exists(file));
    pointer(false);
    a.frame();
    EXPECT_EQ(a.settings.music_volume, 1);
    EXPECT_TRUE(a.saved == a.settings);
    EXPECT_EQ(read_file(file), to_file_text(a.settings));
    fs::remove(file);
    a.frame();
    EXPECT_FALSE(fs::exists(file));
    a.settings.minimap_corner = minimap::Corner::BottomLeft;
    pointer(true);
    a.save_now();  // asked for, so the pointer does not matter
    EXPECT_TRUE(Audio().settings == a.settings);
}

TEST_F(Live, AFailedWriteIsRetriedEveryFiveSecondsAndAtExit) {
    block();
    Audio a = make();
    a.settings.sfx_muted = true;
    ::testing::internal::CaptureStderr();
    a.frame();
    EXPECT_FALSE(a.saved.sfx_muted);  // not taken for written
    unblock();
    now += 4.9;
    a.frame();
    EXPECT_FALSE(fs::exists(file));
    now += 0.2;
    a.frame();
    EXPECT_TRUE(Settings::load().sfx_muted);
    EXPECT_TRUE(a.saved.sfx_muted);
    // Failing again: the exit tries at once.
    block();
    a.settings.sfx_muted = false;
    a.frame();
    unblock();
    a.shutdown();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Settings::load().sfx_muted);
}

// A write paused under a performance test is not taken for written: the
// settings the run leaves behind reach the file once it is over.
TEST_F(Live, APausedWriteIsStillToWriteAfterThePerformanceTest) {
    Audio a = make();
    a.settings.sfx_muted = true;
    bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Running{std::make_unique<bench::Run>()}; });
    a.frame();
    EXPECT_FALSE(a.saved.sfx_muted);
    bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Idle{}; });
    EXPECT_FALSE(fs::exists(file));
    a.frame();
    EXPECT_TRUE(Settings::load().sfx_muted);
    EXPECT_TRUE(a.saved.sfx_muted);
}

TEST_F(Live, TheExitWaitsForTheSavesMoveBeforeItsLastWrite) {
    // The move's window and its answer, set here and by the exit's wait.
    const morvek_test::Restored state{saves_move::STATE.slot()};
    const morvek_test::Restored finished{saves_move::FINISHED.slot()};
    const morvek_test::Restored shown{saves_move::SHOWN.slot()};
    Audio a = make();
    auto job = std::make_shared<saves_move::Job>();
    saves_move::STATE.slot() = saves_move::Copying{false, {}, job};
    a.settings.hit_shake = true;
    a.frame();  // held back
    EXPECT_FALSE(fs::exists(file));
    a.settings.army_list = true;
    job->thread = diag::spawn("saves-move", [j = job.get()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        j->outcome = transfer::OldRelease{};
        j->finished = true;
    });
    a.shutdown();
    EXPECT_FALSE(job->thread.joinable()) << "the worker is joined";
    EXPECT_TRUE(Settings::load() == a.settings);

    // A move that never settles: said so in the log, not dropped in silence.
    Audio b = make();
    saves_move::STATE.slot() = saves_move::Reading{};
    b.settings.hit_shake = false;
    ::testing::internal::CaptureStderr();
    b.shutdown(std::chrono::milliseconds(50));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("audio: settings not written (saves move in progress)"), std::string::npos) << log;
    EXPECT_TRUE(Settings::load().hit_shake);
}

TEST_F(Live, PulledSettingsApplyAndRebuildTheKeys) {
    Audio a = make();
    cloud_store::add_pulled({{"keys", R"([["Journal", "K"], ["Nope", "L"]])"},
                             {"hints_off", "true"},
                             {"anim_speed", "\"fast\""},
                             {"walk_speed", "120"},
                             {"music_volume", "0"}});
    keymap::BINDINGS.with_borrow_mut([](keymap::Bindings& b) { b[keymap::Action::Photo] = 'X'; });
    cloud_store::apply_pulled(a.settings);
    EXPECT_EQ(a.settings.keys.size(), 2u);
    EXPECT_EQ(keymap::key_for(keymap::Action::Journal), uint16_t(shell::Key::K));
    EXPECT_EQ(keymap::key_for(keymap::Action::Photo), uint16_t(shell::Key::P));  // reset first
    EXPECT_EQ(a.settings.hints_off, true);
    EXPECT_FALSE(a.settings.anim_speed);
    EXPECT_EQ(a.settings.walk_speed, 120);
    EXPECT_EQ(a.settings.music_volume, 0.6f);  // not a synced key
    a.frame();
    EXPECT_TRUE(Settings::load() == a.settings);
    EXPECT_TRUE(cloud_store::take_pulled().empty());
}

}  // namespace
}  // namespace ui::audio

namespace ui::audio {
namespace {

// The trailer's configuration is set once per process: in a child.
TEST_F(Live, NothingIsWrittenWhileATrailerPlaysItsShot) {
    const int code = morvek_test::in_child([&] {
        trailer::Config config;
        config.source = ::trailer::Shot{};
        trailer::CONFIG.set(std::optional<trailer::Config>(config));
        Audio a = make();
        a.settings.crt_curve = true;
        a.frame();
        // Nor when asked outright, as the minimap and the music key do.
        a.save_now();
        return std::filesystem::exists(file) ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace ui::audio
