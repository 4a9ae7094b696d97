// The interface clock: fixed steps while recording, the shell's time otherwise.
#include "ui/kit/base/clock/clock.hpp"

#include <gtest/gtest.h>

#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::clock {
namespace {

struct Seen {
    double now;
    float dt;
};

// Six frames on a shell whose own clock jumps about; each frame reads the
// interface clock and then advances it, as the frame loop does.
std::vector<Seen> run_frames() {
    static const double REAL[] = {0, 0.5, 0.51, 3.0, 3.001, 7.0};
    shell::HeadlessShell s;
    s.set_clock([&s] { return REAL[std::min<uint64_t>(s.frame(), 5)]; });
    std::vector<Seen> seen;
    auto task = [&](shell::Shell&) -> shell::FrameTask {
        for (int i = 0; i < 6; ++i) {
            seen.push_back({now(), frame_dt()});
            advance();
            co_await shell::next_frame();
        }
    };
    shell::drive(s, task(s));
    return seen;
}

class Clock : public ::testing::Test {
protected:
    void SetUp() override { saved_ = fixed::FIXED.load(); }
    void TearDown() override {
        fixed::FIXED = saved_;
        SHOT = false;
        FRAMES = 0;
    }
    bool saved_ = false;
};

TEST_F(Clock, FixedModesStepExactlyOneSixtiethPerFrame) {
    for (int mode = 0; mode < 2; ++mode) {
        fixed::FIXED = mode == 0;
        SHOT = mode == 1;
        FRAMES = 0;
        const uint64_t drawn = DRAW_FRAME.load();
        const auto seen = run_frames();
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].now, double(i) * (1.0 / 60.0)) << i;
            EXPECT_EQ(seen[i].dt, float(1.0 / 60.0)) << i;
        }
        EXPECT_EQ(FRAMES.load(), 6u);
        EXPECT_EQ(DRAW_FRAME.load(), drawn + 6);
        // And the pacer does not wait while recording.
        frame_cap::Pacer p;
        p.pace(60, !is_fixed());
        const auto t0 = std::chrono::steady_clock::now();
        const auto end = p.pace(60, !is_fixed());
        EXPECT_LT(end - t0, std::chrono::milliseconds(10));
    }
}

TEST_F(Clock, OtherwiseTheShellsTimeAndFrameLength) {
    fixed::FIXED = false;
    SHOT = false;
    FRAMES = 0;
    const auto seen = run_frames();
    const double real[] = {0, 0.5, 0.51, 3.0, 3.001, 7.0};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].now, real[i]) << i;
        EXPECT_FLOAT_EQ(seen[i].dt, i == 0 ? float(1.0 / 60) : float(real[i] - real[i - 1])) << i;
    }
    EXPECT_EQ(FRAMES.load(), 0u);  // only a fixed mode counts fixed frames
}

}  // namespace
}  // namespace ui::clock
