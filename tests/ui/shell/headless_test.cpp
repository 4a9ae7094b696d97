// The headless shell, the recording GPU, the frame script and the frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::shell {
namespace {

// Runs `body` once per frame for `frames` frames (the loop's await between).
FrameTask frames_of(Shell& shell, uint64_t frames, std::function<void(Shell&)> body) {
    for (uint64_t i = 0; i < frames; ++i) {
        body(shell);
        co_await next_frame();
    }
}

TEST(FrameScript, EventsArriveOnTheirFrames) {
    HeadlessShell shell({640, 480});
    shell.set_script(FrameScript()
                         .key_down(1, Key::A)
                         .key_up(3, Key::A)
                         .key_down(2, Key::Enter)
                         .key_up(2, Key::Enter)
                         .type(2, "ab")
                         .type(2, "в")
                         .mouse_move(1, 10, 20)
                         .mouse_down(2, 0, 30, 40)
                         .mouse_up(4, 0, 31, 41)
                         .wheel(3, 0, -2)
                         .wheel(3, 0, -1)
                         .touch(1, 7, TouchPhase::Started, 5, 6)
                         .touch(2, 7, TouchPhase::Moved, 8, 9)
                         .touch(4, 7, TouchPhase::Ended, 8, 9));
    std::vector<FrameInput> seen;
    drive(shell, frames_of(shell, 6, [&](Shell& s) { seen.push_back(s.input()); }));
    ASSERT_EQ(seen.size(), 6u);

    // Keys: held from 1 to 3, pressed on 1, released on 3; Enter down and up
    // within frame 2.
    for (int f = 0; f < 6; ++f) EXPECT_EQ(seen[f].key_down(Key::A), f >= 1 && f < 3) << f;
    EXPECT_TRUE(seen[1].key_pressed(Key::A));
    EXPECT_FALSE(seen[2].key_pressed(Key::A));
    EXPECT_TRUE(std::ranges::count(seen[3].keys_released, Key::A) == 1);
    EXPECT_TRUE(seen[2].key_pressed(Key::Enter) && std::ranges::count(seen[2].keys_released, Key::Enter) == 1);
    EXPECT_FALSE(seen[2].key_down(Key::Enter));
    // Text only on its frame, in order.
    EXPECT_EQ(seen[2].text, "abв");
    EXPECT_EQ(seen[3].text, "");
    // Mouse: the position persists, the button is held from 2 to 4.
    EXPECT_EQ(seen[0].mouse_x, 0);
    EXPECT_EQ(seen[1].mouse_x, 10);
    EXPECT_EQ(seen[3].mouse_x, 30);
    EXPECT_EQ(seen[5].mouse_y, 41);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(seen[f].mouse_down[0], f >= 2 && f < 4) << f;
    EXPECT_TRUE(seen[2].mouse_pressed[0] && !seen[3].mouse_pressed[0] && seen[4].mouse_released[0]);
    // Wheel: summed within its frame, zero elsewhere.
    EXPECT_EQ(seen[3].wheel_y, -3);
    EXPECT_EQ(seen[4].wheel_y, 0);
    // Touch: started, moved, stationary while held, ended once, then gone.
    const std::vector<std::vector<Touch>> touches = {{},
                                                     {{7, 5, 6, TouchPhase::Started}},
                                                     {{7, 8, 9, TouchPhase::Moved}},
                                                     {{7, 8, 9, TouchPhase::Stationary}},
                                                     {{7, 8, 9, TouchPhase::Ended}},
                                                     {}};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(seen[f].touches, touches[f]) << f;
}

TEST(FrameScript, TheHandHoldsClicksAndKeys) {
    constexpr uint64_t H = HAND_HOLD_FRAMES;
    HeadlessShell shell({640, 480});
    // A click at 1 (pointer there on 1, down on 2, up on 2 + H); Enter at 1
    // and again at 3, before its first release: it comes up on 3 first.
    shell.set_script(FrameScript()
                         .click(1, 0, 30, 40)
                         .key(1, Key::Enter)
                         .key(3, Key::Enter)
                         .touch(2, 5, TouchPhase::Started, 7, 8)
                         .touch(2 + H, 5, TouchPhase::Ended, 7, 8));
    const uint64_t frames = 3 + H + 2;
    std::vector<FrameInput> seen;
    drive(shell, frames_of(shell, frames, [&](Shell& s) { seen.push_back(s.input()); }));
    ASSERT_EQ(seen.size(), frames);
    EXPECT_EQ(FrameScript::click_end(1), 2 + H);

    for (uint64_t f = 0; f < frames; ++f) {
        EXPECT_EQ(seen[f].mouse_x, f >= 1 ? 30 : 0) << f;
        EXPECT_EQ(seen[f].mouse_pressed[0], f == 2) << f;
        EXPECT_EQ(seen[f].mouse_down[0], f >= 2 && f < 2 + H) << f;
        EXPECT_EQ(seen[f].mouse_released[0], f == 2 + H) << f;
        EXPECT_EQ(seen[f].key_pressed(Key::Enter), f == 1 || f == 3) << f;
        EXPECT_EQ(std::ranges::count(seen[f].keys_released, Key::Enter), f == 3 || f == 3 + H ? 1 : 0) << f;
        EXPECT_EQ(seen[f].key_down(Key::Enter), (f >= 1 && f < 3) || (f >= 3 && f < 3 + H)) << f;
        const bool touching = f >= 2 && f <= 2 + H;
        ASSERT_EQ(seen[f].touches.size(), touching ? 1u : 0u) << f;
        if (touching) {
            const TouchPhase want = f == 2       ? TouchPhase::Started
                                    : f == 2 + H ? TouchPhase::Ended
                                                 : TouchPhase::Stationary;
            EXPECT_EQ(seen[f].touches[0].phase, want) << f;
        }
    }
}

// A frame's keys, buttons and pointer moves as text, to compare two scripts.
std::string shown(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        if (const auto* k = std::get_if<KeyEvent>(&e))
            out += "key " + std::to_string(int(k->key)) + (k->down ? " down; " : " up; ");
        else if (const auto* b = std::get_if<MouseButtonEvent>(&e))
            out += "button " + std::to_string(b->button) + (b->down ? " down at " : " up at ") + std::to_string(b->x) +
                   " " + std::to_string(b->y) + "; ";
        else if (const auto* m = std::get_if<MouseMoveEvent>(&e))
            out += "move to " + std::to_string(m->x) + " " + std::to_string(m->y) + "; ";
        else out += "another event; ";
    }
    return out;
}

// What is still to come of a script from a frame after its last line, asked
// of it, is what the frames up to HAND_HOLD_FRAMES + 1 after that held (the
// hand's releases, a click's press), `by` frames later; and a press there of
// what the hand still holds comes up first, as in the script it came from.
TEST(FrameScript, WhatIsStillToComeIsTheHandsEventsAndHolds) {
    constexpr uint64_t H = HAND_HOLD_FRAMES;
    struct Case {
        const char* what;
        FrameScript script;
        uint64_t last_line;
        // The same press again, on a frame.
        FrameScript& (*again)(FrameScript&, uint64_t);
    };
    const auto key = [](FrameScript& s, uint64_t f) -> FrameScript& { return s.key(f, Key::Enter); };
    const auto click = [](FrameScript& s, uint64_t f) -> FrameScript& { return s.click(f, 0, 31, 41); };
    const Case cases[] = {
        {"a click", FrameScript().click(1, 0, 30, 40), 1, click},
        {"a key", FrameScript().key(1, Key::Enter), 1, key},
        {"a click pressed again before its release", FrameScript().click(1, 0, 30, 40).click(3, 0, 30, 40), 3, click},
        {"a key pressed again before its release", FrameScript().key(1, Key::Enter).key(3, Key::Enter), 3, key},
    };
    const auto same = [](const FrameScript& a, const FrameScript& b) {
        for (uint64_t f = 0; f < 60; ++f) EXPECT_EQ(shown(a.events(f)), shown(b.events(f))) << "frame " << f;
    };
    for (const Case& c : cases)
        for (uint64_t from = c.last_line + 1; from <= c.last_line + H + 3; ++from)
            for (uint64_t by : {0u, 1u, 5u}) {
                SCOPED_TRACE(std::string(c.what) + ", from " + std::to_string(from) + " by " + std::to_string(by));
                FrameScript scanned;
                for (uint64_t f = from; f <= from + H + 1; ++f)
                    for (const InputEvent& e : c.script.events(f)) scanned.at(f + by, e);
                same(c.script.from(from, by), scanned);
                for (uint64_t again = from; again <= from + H + 1; ++again) {
                    SCOPED_TRACE("pressed again at " + std::to_string(again));
                    FrameScript whole = c.script;
                    FrameScript rest = c.script.from(from, by);
                    same(c.again(whole, again).from(from, by), c.again(rest, again + by));
                }
            }
}

TEST(FrameScript, RawListenersSeeEveryEventAndTheMinimisedWindow) {
    HeadlessShell shell;
    int minimised = 0, events = 0;
    shell.on_raw_event([&](const InputEvent& e) {
        ++events;
        if (auto* w = std::get_if<WindowEvent>(&e); w && w->change == WindowChange::Minimized) ++minimised;
    });
    shell.set_script(FrameScript().window(1, WindowChange::Minimized).key(1, Key::Escape));
    bool was_minimised = false;
    drive(shell, frames_of(shell, 2 + HAND_HOLD_FRAMES,
                           [&](Shell& s) { was_minimised = was_minimised || s.input().minimized; }));
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(events, 3);
    EXPECT_TRUE(was_minimised);
}

TEST(FrameLoop, OnePresentedFramePerAwaitAndQuitHandling) {
    struct Case {
        bool intercept;
        uint64_t quit_at;
        uint64_t want_presented;
        uint64_t want_frames_run;
    };
    // Intercepted, the frame sees the request (and here ignores it); else the
    // loop stops at the frame that brings it, before running it.
    for (const Case& c : {Case{true, 2, 5, 5}, Case{false, 2, 2, 2}, Case{false, 99, 5, 5}}) {
        HeadlessShell shell;
        shell.intercept_quit(c.intercept);
        shell.set_script(FrameScript().quit(c.quit_at));
        uint64_t run = 0, saw_quit = 0;
        const uint64_t presented = drive(shell, frames_of(shell, 5, [&](Shell& s) {
                                             ++run;
                                             saw_quit += s.input().quit_requested;
                                         }));
        EXPECT_EQ(presented, c.want_presented);
        EXPECT_EQ(shell.presented(), c.want_presented);
        EXPECT_EQ(run, c.want_frames_run);
        EXPECT_EQ(saw_quit, c.intercept ? 1u : 0u);
    }
}

TEST(FrameLoop, ATaskThatThrowsEndsTheLoopWithItsError) {
    HeadlessShell shell;
    auto task = [](Shell&) -> FrameTask {
        co_await next_frame();
        throw std::runtime_error("boom");
    };
    EXPECT_THROW(drive(shell, task(shell)), std::runtime_error);
    EXPECT_EQ(active(), nullptr);
}

TEST(HeadlessShell, ClipboardTextIsAlwaysValidUtf8) {
    HeadlessShell shell;
    shell.set_clipboard("a\xff\xc3(b\xe2\x82");
    EXPECT_EQ(shell.clipboard(), "a\uFFFD\uFFFD(b\uFFFD\uFFFD");
    EXPECT_EQ(valid_utf8("Морвек"), "Морвек");
}

TEST(HeadlessShell, ThePadStateLastsUntilTheNextPadEvent) {
    HeadlessShell shell;
    shell.set_script(FrameScript().pad(1, Pad{0.5f, 0, 0, -1, 3}).pad(3, Pad{}));
    shell.begin_frame();
    EXPECT_EQ(shell.input().pad, Pad{});
    shell.end_frame();
    for (int f = 1; f <= 2; ++f) {
        shell.begin_frame();
        EXPECT_EQ(shell.input().pad, (Pad{0.5f, 0, 0, -1, 3}));
        shell.end_frame();
    }
    shell.begin_frame();
    EXPECT_EQ(shell.input().pad, Pad{});
}

TEST(HeadlessShell, ClipboardCursorKeyboardAndClock) {
    HeadlessShell shell;
    shell.set_clipboard("копия");
    EXPECT_EQ(shell.clipboard(), "копия");
    shell.set_cursor(SystemCursor::Hand);
    shell.show_cursor(false);
    shell.show_keyboard(true);
    EXPECT_EQ(shell.cursor(), SystemCursor::Hand);
    EXPECT_FALSE(shell.cursor_shown());
    EXPECT_TRUE(shell.keyboard_shown());
    std::vector<double> times, steps;
    drive(shell, frames_of(shell, 3, [&](Shell& s) {
              times.push_back(s.time());
              steps.push_back(s.frame_time());
          }));
    EXPECT_EQ(times, (std::vector<double>{0, 1.0 / 60, 2.0 / 60}));
    EXPECT_EQ(steps[2], 1.0 / 60);
}

TEST(HeadlessShell, AMinimisedWindowReportsNoNaNOrInfiniteScale) {
    HeadlessShell shell({800, 600}, 2.0f);
    EXPECT_EQ(shell.dpi_scale(), 2.0f);
    shell.set_screen_size({0, 0}, 2.0f);
    drive(shell, frames_of(shell, 1, [&](Shell& s) {
              EXPECT_EQ(s.dpi_scale(), 1.0f);
              // The default camera over a 0x0 screen still draws finite vertices.
              for (float v : Camera2D::from_rect({0, 0, 0, 0}).matrix().m) EXPECT_TRUE(std::isfinite(v));
              s.gpu().draw_quad({{1, 1, 2, 2}, {}, 0, {}});
              s.gpu().flush();
          }));
    Camera3D c3;
    for (float aspect : {0.0f, NAN, INFINITY})
        for (float v : c3.matrix(aspect).m) EXPECT_TRUE(std::isfinite(v)) << aspect;
}

TEST(RecordingGpu, RecordsQuadsWithTheirStateAndBreaksBatchesLikeTheRealOne) {
    HeadlessShell shell({100, 100}, 2.0f);
    RecordingGpu& gpu = shell.recording();
    gpu.fail_material("broken", "0:1(1): error: syntax");
    auto broken = gpu.create_material({"broken", "v", "f", BlendState{}, {}, {}});
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error(), "0:1(1): error: syntax");
    auto glow = gpu.create_material({"glow", "v", "f", BlendState{}, {{"K", UniformType::Float}}, {"FogVis"}});
    ASSERT_TRUE(glow.ok());
    const uint8_t px[16] = {};
    const TextureId a = gpu.create_texture(2, 2, px, Filter::Nearest);
    const TextureId b = gpu.create_texture(2, 2, px, Filter::Linear);

    shell.begin_frame();
    gpu.draw_quad({{0, 0, 10, 10}, {}, a, {1, 0, 0, 1}});
    gpu.draw_quad({{10, 0, 10, 10}, {1, 0, 1, 1}, a, {}});  // same state: same batch
    gpu.draw_quad({{20, 0, 10, 10}, {}, b, {}});            // texture change
    gpu.set_scissor(IRect{0, 0, 50, 50});                   // scissor change
    gpu.draw_quad({{30, 0, 10, 10}, {}, b, {}});
    gpu.set_material(*glow);  // material change
    gpu.set_uniform(*glow, "K", 0.5f);
    gpu.draw_quad({{40, 0, 10, 10}, {}, b, {}});
    gpu.set_scissor(IRect{0, 0, 50, 50});  // no change
    gpu.draw_quad({{50, 0, 10, 10}, {}, b, {}});
    shell.end_frame();
    EXPECT_EQ(gpu.take_draw_calls(), 4u);
    EXPECT_EQ(gpu.take_draw_calls(), 0u);

    const auto& q = gpu.quads();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].source, (Rect{0, 0, 2, 2}));  // whole texture when none given
    EXPECT_EQ(q[1].source, (Rect{1, 0, 1, 1}));
    EXPECT_EQ(q[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(q[2].texture, b);
    EXPECT_EQ(q[2].scissor, std::nullopt);
    EXPECT_EQ(q[3].scissor, (IRect{0, 0, 50, 50}));
    EXPECT_EQ(q[3].material_name, "default");
    EXPECT_EQ(q[4].material_name, "glow");
    EXPECT_EQ(std::get<float>(gpu.material_record(*glow)->uniforms.at("K")), 0.5f);
    // The next frame starts from the default state.
    shell.begin_frame();
    EXPECT_EQ(gpu.material(), 0u);
    EXPECT_EQ(gpu.scissor(), std::nullopt);
    EXPECT_EQ(shell.drawable_size(), (Size{200, 200}));
}

TEST(RecordingGpu, BatchesHoldAtMostTheIndexAndVertexLimits) {
    // With quads, 5,000 indices bind before 10,000 vertices: 833 quads a call.
    struct Case {
        BatchLimits limits;
        uint32_t quads;
        uint64_t calls;
    };
    for (const Case& c : {Case{{10000, 5000}, 833, 1}, Case{{10000, 5000}, 834, 2}, Case{{10000, 5000}, 10000, 13},
                          Case{{400, 100000}, 101, 2}}) {
        HeadlessShell shell({100, 100}, 1.0f, c.limits);
        shell.begin_frame();
        for (uint32_t i = 0; i < c.quads; ++i) shell.gpu().draw_quad({{0, 0, 1, 1}, {}, 0, {}});
        shell.gpu().flush();
        EXPECT_EQ(shell.gpu().take_draw_calls(), c.calls) << c.quads;
    }
}

bool same_vertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

TEST(RecordingGpu, QuadsInOneCallBatchAsEachDrawnAlone) {
    // Quads already in the batch, a run that crosses the limits at each of
    // them, a moved CPU model, limits too small for a quad.
    struct Case {
        BatchLimits limits;
        uint32_t before, quads;
        bool moved;
    };
    const Case cases[] = {{{10000, 5000}, 0, 3, false},   {{10000, 5000}, 830, 10, false},
                          {{10000, 5000}, 1, 2000, true}, {{402, 100000}, 99, 300, false},
                          {{3, 100}, 0, 2, false},        {{100, 5}, 1, 2, true}};
    for (const Case& c : cases) {
        std::vector<Vertex> quads(size_t(c.quads) * 4);
        for (size_t i = 0; i < quads.size(); ++i) quads[i].position[0] = float(i), quads[i].position[1] = float(i % 4);
        Mat4 shift = Mat4::identity();
        shift.m[12] = 5;
        // The run drawn quad by quad, or in one call; what reached the backend.
        const auto drawn = [&](bool at_once) {
            HeadlessShell shell({100, 100}, 1.0f, c.limits);
            RecordingGpu& gpu = shell.recording();
            shell.begin_frame();
            for (uint32_t i = 0; i < c.before; ++i) gpu.draw_quad({{0, 0, 1, 1}, {}, 0, {}});
            gpu.mark_batches();
            for (uint32_t i = 0; i < c.before; ++i) gpu.draw_quad({{0, 0, 1, 1}, {}, 0, {}});
            if (c.moved) gpu.push_cpu_model(shift);
            if (at_once) gpu.draw_quads(quads, 7);
            else
                for (size_t q = 0; q < c.quads; ++q) gpu.draw_mesh(std::span(quads).subspan(q * 4, 4), QUAD_INDICES, 7);
            const BatchPos pos = gpu.batch_pos();
            gpu.flush();
            return std::tuple(pos, gpu.save_batches(), gpu.meshes().size(), gpu.meshes().back().vertices);
        };
        const auto [pos, batches, meshes, last] = drawn(true);
        const auto [want_pos, want_batches, want_meshes, want_last] = drawn(false);
        const std::string what = std::to_string(c.before) + " + " + std::to_string(c.quads);
        EXPECT_EQ(pos, want_pos) << what;
        EXPECT_EQ(meshes, want_meshes) << what;
        EXPECT_TRUE(same_vertices(last, want_last)) << what;
        ASSERT_EQ(batches.size(), want_batches.size()) << what;
        for (size_t b = 0; b < batches.size(); ++b) {
            EXPECT_TRUE(batches[b].state == want_batches[b].state) << what << ", batch " << b;
            EXPECT_TRUE(same_vertices(batches[b].vertices, want_batches[b].vertices)) << what << ", batch " << b;
            EXPECT_EQ(batches[b].indices, want_batches[b].indices) << what << ", batch " << b;
        }
    }
}

TEST(RecordingGpu, MeshesJoinTheBatchWithRebasedIndices) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    shell.begin_frame();
    const Vertex v[3] = {};
    const uint16_t idx[3] = {0, 1, 2};
    gpu.draw_quad({{0, 0, 1, 1}, {}, 0, {}});
    gpu.draw_mesh(v, idx, 0);
    gpu.flush();
    EXPECT_EQ(gpu.take_draw_calls(), 1u);
    ASSERT_EQ(gpu.meshes().size(), 1u);
    const uint16_t bad[3] = {0, 1, 3};
    EXPECT_ANY_THROW(gpu.draw_mesh(v, bad, 0));
}

TEST(RecordingGpu, MeshesAfterAClearAreRecordedAsDrawnNotAsBefore) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    shell.begin_frame();
    Vertex big[5] = {};
    for (int i = 0; i < 5; ++i) big[i].position[0] = float(i + 10);
    const uint16_t five[6] = {0, 1, 2, 2, 3, 4};
    gpu.draw_mesh(big, five, 3);
    gpu.clear_records();
    EXPECT_TRUE(gpu.meshes().empty());
    Vertex small[3] = {};
    small[2].position[1] = 7;
    const uint16_t three[3] = {2, 1, 0};
    gpu.draw_mesh(small, three, 4);
    ASSERT_EQ(gpu.meshes().size(), 1u);
    const RecordedMesh& m = gpu.meshes()[0];
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[0].position[0], 0);
    EXPECT_EQ(m.vertices[2].position[1], 7);
    EXPECT_EQ(m.indices, (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(m.texture, 4u);
}

TEST(Camera, TwoDAndThreeDMatricesMapWhereExpected) {
    const Mat4 m = Camera2D::from_rect({0, 0, 320, 240}).matrix();
    EXPECT_EQ((m * Vec4{0, 0, 0, 1}), (Vec4{-1, 1, 0, 1}));
    EXPECT_EQ((m * Vec4{320, 240, 0, 1}), (Vec4{1, -1, 0, 1}));
    // Into a target, y is not flipped.
    EXPECT_EQ((Camera2D::from_rect({0, 0, 4, 4}, 9).matrix() * Vec4{0, 0, 0, 1}), (Vec4{-1, -1, 0, 1}));
    Camera3D c;
    c.position = {0, -10, 0};
    const Vec4 p = c.matrix(16.0f / 9) * Vec4{0, 0, 0, 1};
    EXPECT_NEAR(p.x / p.w, 0, 1e-6);
    EXPECT_NEAR(p.y / p.w, 0, 1e-6);
    const Vec4 up = c.matrix(1) * Vec4{0, 0, 1, 1};
    EXPECT_GT(up.y / up.w, 0);  // z is up on the screen
}

}  // namespace
}  // namespace ui::shell
