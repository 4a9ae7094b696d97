// The toolkit host: what the shell's ordered events do to the toolkit's
// widgets, what a held input layer keeps from them, and how a frame reaches
// the shell's GPU (one mesh and one scissor a draw command).
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "support/ui/kit/base/clock/fixed.hpp"
#include "support/ui/kit/gui_frames.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using morvek_test::GuiFrames;
using ShellKey = ui::shell::Key;

struct Field {
    std::string text;
    int clicks = 0;
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("host-test");
        if (ui::gui_host::button("Press me")) ++clicks;
        ImGui::InputText("##field", &text);
        ImGui::End();
    }
};

TEST(GuiHost, ScriptedClicksAndTypingReachTheWidgetsUnlessTheInputLayerHoldsThem) {
    for (const bool held : {false, true}) {
        GuiFrames g;
        Field f;
        g.frame({}, [&] { f.draw(); });
        const auto button = g.where("Press me");
        ASSERT_TRUE(button);
        ui::frame_input::HELD.slot() = held;
        // A press and release in one frame still clicks: the host lets the
        // release through a frame later.
        g.frames(GuiFrames::click(*button), [&] { f.draw(); });
        g.frame({}, [&] { f.draw(); });
        // Into the field below the button, then typed.
        const std::pair field{button->first, button->second + 23};
        g.frames(GuiFrames::click(field), [&] { f.draw(); });
        g.frame({}, [&] { f.draw(); });
        g.frame({ui::shell::TextEvent{"ab"}}, [&] { f.draw(); });
        g.frames(GuiFrames::key(ShellKey::Backspace), [&] { f.draw(); });
        g.frame({}, [&] { f.draw(); });
        ui::frame_input::HELD.slot() = false;
        EXPECT_EQ(f.clicks, held ? 0 : 1) << held;
        EXPECT_EQ(f.text, held ? "" : "a") << held;
        EXPECT_EQ(g.host.text_focus(), !held) << held;
    }
}

// Under the fixed clock the toolkit's time steps by the clock's step, not by
// the frame's wall time: double clicks and hover delays count frames, the
// same on any machine. In play the shell's frame time holds.
TEST(GuiHost, UnderTheFixedClockTheToolkitStepsByTheClocksStep) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        morvek_test::FixedClock clock(fixed);
        ui::shell::HeadlessShell sh;
        // Each frame takes half a second of wall time.
        sh.set_clock([&sh] { return double(sh.frame()) * 0.5; });
        ui::gui_host::Host host;
        std::vector<float> steps;
        auto task = [&](ui::shell::HeadlessShell& s) -> ui::shell::FrameTask {
            for (int i = 0; i < 3; ++i) {
                host.begin(s);
                steps.push_back(ImGui::GetIO().DeltaTime);
                host.new_frame();
                host.render(nullptr);
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(sh, task(sh));
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_FLOAT_EQ(steps.back(), fixed ? float(1.0 / 60) : 0.5f);
    }
}

TEST(GuiHost, TheModifiersOfEachEventAreThoseHeldWhenItCame) {
    GuiFrames g;
    std::vector<ui::gui_host::Mods> seen;
    g.frame({ui::shell::KeyEvent{ShellKey::LeftControl, true, false}, ui::shell::KeyEvent{ShellKey::S, true, false},
             ui::shell::KeyEvent{ShellKey::LeftControl, false, false},
             ui::shell::KeyEvent{ShellKey::LeftShift, true, false}, ui::shell::KeyEvent{ShellKey::Z, true, false}},
            {}, [&](ui::gui_host::Queue& q) {
                for (const auto& e : q.events()) seen.push_back(e.mods);
            });
    using M = ui::gui_host::Mods;
    EXPECT_EQ(seen, (std::vector<M>{{true, false, false},
                                    {true, false, false},
                                    {false, false, false},
                                    {false, true, false},
                                    {false, true, false}}));
    // Still held in the next frame.
    seen.clear();
    g.frame({ui::shell::KeyEvent{ShellKey::A, true, false}}, {}, [&](ui::gui_host::Queue& q) {
        for (const auto& e : q.events()) seen.push_back(e.mods);
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (M{false, true, false}));
}

TEST(GuiHost, TakingAKeyDownTakesTheCharacterItTypedAndNothingElse) {
    ui::gui_host::Queue q;
    q.events() = {{ui::shell::KeyEvent{ShellKey::B, true, false}, {}},
                  {ui::shell::TextEvent{"b"}, {}},
                  {ui::shell::KeyEvent{ShellKey::C, true, false}, {}},
                  {ui::shell::TextEvent{"c"}, {}}};
    q.take(0);
    ASSERT_EQ(q.events().size(), 2u);
    EXPECT_EQ(std::get<ui::shell::KeyEvent>(q.events()[0].event).key, ShellKey::C);
    EXPECT_EQ(std::get<ui::shell::TextEvent>(q.events()[1].event).text, "c");
    // An F-key types nothing: the text after it is another key's.
    q.events() = {{ui::shell::KeyEvent{ShellKey::F5, true, false}, {}}, {ui::shell::TextEvent{"x"}, {}}};
    q.take(0);
    ASSERT_EQ(q.events().size(), 1u);
}

TEST(GuiHost, AFrameDrawsThroughTheShellsGpuWithAScissorPerCommand) {
    ui::shell::HeadlessShell shell({640, 400}, 2.0f);
    ui::shell::set_active(&shell);
    ui::gui_host::Host host;
    host.set_pixels_per_point(1.5f);
    const auto frame = [&] {
        shell.begin_frame();
        host.begin(shell);
        host.new_frame();
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("drawn");
        ImGui::TextUnformatted("Hello");
        ImGui::BeginChild("inner", ImVec2(80, 30), true);
        ImGui::TextUnformatted("Clipped inside a child");
        ImGui::EndChild();
        ImGui::End();
        host.render(&shell.gpu());
        shell.end_frame();
    };
    frame();
    const auto& meshes = shell.recording().meshes();
    ASSERT_GE(meshes.size(), 2u);
    // The window's frame is clipped to the screen, its contents to the
    // window's inside and the child's to the child, in physical pixels
    // (points x 1.5 x 2): the window spans 60 to 660 across, 60 to 360 down.
    std::vector<ui::shell::IRect> clips;
    for (const auto& m : meshes) {
        ASSERT_TRUE(m.scissor);
        if (clips.empty() || !(clips.back() == *m.scissor)) clips.push_back(*m.scissor);
        for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0], (ui::shell::IRect{0, 0, 1280, 800}));
    const auto inside = [](const ui::shell::IRect& a, const ui::shell::IRect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    EXPECT_TRUE(inside(clips[1], {60, 60, 600, 300}));
    EXPECT_TRUE(inside(clips[2], clips[1]));
    EXPECT_LT(clips[2].w, clips[1].w);
    // Positions in screen units: the window's left edge at 20 points is 30
    // (its smoothed border reaches a point, 1.5 units, further).
    float left = 1e9f;
    for (const auto& m : meshes)
        for (const auto& v : m.vertices) left = std::min(left, v.position[0]);
    EXPECT_NEAR(left, 30.0f, 1.51f);
    // The font atlas went up once and is what the text samples.
    const size_t textures = shell.recording().textures_alive();
    ASSERT_NE(meshes.back().texture, 0u);
    EXPECT_TRUE(shell.recording().texture(meshes.back().texture));
    frame();
    EXPECT_EQ(shell.recording().textures_alive(), textures) << "uploaded again";
    ui::shell::set_active(nullptr);
}

}  // namespace
