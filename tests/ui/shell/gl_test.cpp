// The real window drawing through OpenGL ES off screen: exact bytes back from
// the screen and a render target, compile errors as text, the frame loop.
#include <gtest/gtest.h>

#include "support/no_window.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include "ui/shell/ascii_font.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/gl_gpu.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace ui::shell {
namespace {

const char* FRAGMENT = R"(#version 100
precision mediump float;
varying lowp vec4 color;
varying mediump vec2 uv;
uniform sampler2D Texture;
uniform vec4 Tint;
void main() {
    gl_FragColor = color * texture2D(Texture, uv) * Tint;
}
)";

constexpr uint8_t GREY = 51;  // the clear colour 0.2

std::array<uint8_t, 4> texel(uint32_t x, uint32_t y) {
    return {uint8_t(10 * (x + 1)), uint8_t(20 * (y + 1)), uint8_t(50 + 10 * (x + y)), 255};
}

// Added to the grey (One, One) with the red taken out by Tint, alpha kept.
std::array<uint8_t, 4> blended(uint32_t tx, uint32_t ty) {
    auto t = texel(tx, ty);
    return {GREY, uint8_t(GREY + t[1]), uint8_t(GREY + t[2]), 255};
}

std::string describe(const Image& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.pixel(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

// Compares every pixel; reports the first that differs.
void expect_image(const Image& img, uint32_t w, uint32_t h,
                  const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& want) {
    ASSERT_EQ(img.w, w);
    ASSERT_EQ(img.h, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const auto e = want(x, y);
            const uint8_t* p = img.pixel(x, y);
            if (!std::equal(e.begin(), e.end(), p)) {
                FAIL() << "pixel " << x << "," << y << " is " << describe(img, x, y) << ", want " << int(e[0]) << ","
                       << int(e[1]) << "," << int(e[2]) << "," << int(e[3]);
            }
        }
}

class GlShell : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowConfig c;
        c.width = 320;
        c.height = 240;
        c.vsync = false;
        auto s = open_window(c);
        ASSERT_TRUE(s.ok()) << s.error();
        shell = std::move(*s);
    }
    static void TearDownTestSuite() { shell.reset(); }
    void SetUp() override {
        if (!shell) MORVEK_NO_WINDOW("the shell did not open");
    }
    static inline std::unique_ptr<Shell> shell;
};

TEST_F(GlShell, ReportsTheWindowAndTheBackend) {
    EXPECT_EQ(shell->screen_size(), (Size{320, 240}));
    EXPECT_EQ(shell->drawable_size(), (Size{320, 240}));
    EXPECT_EQ(shell->dpi_scale(), 1.0f);
    EXPECT_EQ(shell->gpu().backend_name(), "OpenGL ES");
    EXPECT_NE(shell->gpu().backend_version().find("OpenGL ES"), std::string::npos);
    EXPECT_GE(shell->gpu().max_texture_size(), 2048u);
}

TEST_F(GlShell, DrawsExactBytesIntoTheScreenAndARenderTarget) {
    Gpu& gpu = shell->gpu();
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            auto t = texel(x, y);
            pixels.insert(pixels.end(), t.begin(), t.end());
        }
    const TextureId tex = gpu.create_texture(4, 4, pixels, Filter::Nearest);
    MaterialDesc desc{"added",
                      DEFAULT_VERTEX_SHADER,
                      FRAGMENT,
                      BlendState{{BlendEquation::Add, BlendFactor::One, BlendFactor::One},
                                 BlendFunc{BlendEquation::Add, BlendFactor::Zero, BlendFactor::One}},
                      {{"Tint", UniformType::Vec4}},
                      {}};
    auto mat = gpu.create_material(desc);
    ASSERT_TRUE(mat.ok()) << mat.error();
    gpu.set_uniform(*mat, "Tint", Vec4{0, 1, 1, 1});

    shell->begin_frame();
    gpu.clear({0.2f, 0.2f, 0.2f, 1});
    // 10 screen pixels per world unit; the 4x4 texture covers (10..50, 10..50)
    // and the scissor keeps x < 30, its first two columns.
    gpu.set_camera(Camera2D::from_rect({0, 0, 32, 24}));
    gpu.set_material(*mat);
    gpu.set_scissor(IRect{0, 0, 30, 240});
    gpu.draw_quad({{1, 1, 4, 4}, {}, tex, {1, 1, 1, 1}});
    Image screen = gpu.read_screen();
    expect_image(screen, 320, 240, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        if (x >= 10 && x < 30 && y >= 10 && y < 50) return blended((x - 10) / 10, (y - 10) / 10);
        return {GREY, GREY, GREY, 255};
    });

    // Into a 40x40 target: its top half only, rows counted from the top.
    const RenderTarget rt = gpu.create_render_target(40, 40);
    gpu.set_camera(Camera2D::from_rect({0, 0, 4, 4}, rt.id));
    gpu.set_scissor(std::nullopt);
    gpu.clear({0.2f, 0.2f, 0.2f, 1});
    gpu.set_scissor(IRect{0, 0, 40, 20});
    gpu.draw_quad({{0, 0, 4, 4}, {}, tex, {1, 1, 1, 1}});
    Image target = gpu.read_target(rt);
    expect_image(target, 40, 40, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        if (y < 20) return blended(x / 10, y / 10);
        return {GREY, GREY, GREY, 255};
    });

    // The target's texture drawn back on the screen comes out upright.
    gpu.set_camera(Camera2D::from_rect({0, 0, 320, 240}));
    gpu.set_scissor(std::nullopt);
    gpu.set_material(0);
    gpu.draw_quad({{200, 100, 40, 40}, {}, rt.texture, {1, 1, 1, 1}});
    screen = gpu.read_screen();
    for (uint32_t y = 0; y < 40; y += 5)
        for (uint32_t x = 0; x < 40; x += 5)
            EXPECT_EQ(describe(screen, 200 + x, 100 + y), describe(target, x, y)) << x << "," << y;
    shell->end_frame();
    gpu.delete_render_target(rt);
    gpu.delete_texture(tex);
    gpu.delete_material(*mat);
}

// Writes to a texture the frame already drew from: each draw shows the
// pixels the texture held when it was drawn, whether the write waits for
// the next draw (a blank texture written in part), renames the texture (a
// whole write) or goes in place (a texture made with pixels).
TEST_F(GlShell, ATextureWrittenAfterADrawShowsEachDrawItsOwnPixels) {
    Gpu& gpu = shell->gpu();
    const std::vector<uint8_t> red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    const auto two = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        std::vector<uint8_t> v = a;
        v.insert(v.end(), b.begin(), b.end());
        return v;
    };
    const TextureId blank = gpu.create_texture(2, 1, std::vector<uint8_t>(8, 0), Filter::Nearest);
    const TextureId made = gpu.create_texture(2, 1, two(red, red), Filter::Nearest);
    shell->begin_frame();
    gpu.clear({0.2f, 0.2f, 0.2f, 1});
    gpu.set_camera(Camera2D::from_rect({0, 0, 320, 240}));
    gpu.set_material(0);
    gpu.update_texture(blank, 0, 0, 1, 1, red);
    gpu.draw_quad({{0, 0, 20, 10}, {}, blank, {1, 1, 1, 1}});
    gpu.update_texture(blank, 1, 0, 1, 1, green);
    gpu.draw_quad({{0, 20, 20, 10}, {}, blank, {1, 1, 1, 1}});
    gpu.update_texture(blank, 0, 0, 2, 1, two(blue, blue));
    gpu.draw_quad({{0, 40, 20, 10}, {}, blank, {1, 1, 1, 1}});
    gpu.update_texture(blank, 1, 0, 1, 1, red);
    gpu.draw_quad({{0, 60, 20, 10}, {}, blank, {1, 1, 1, 1}});
    gpu.draw_quad({{40, 0, 20, 10}, {}, made, {1, 1, 1, 1}});
    gpu.update_texture(made, 1, 0, 1, 1, green);
    gpu.draw_quad({{40, 20, 20, 10}, {}, made, {1, 1, 1, 1}});
    const Image screen = gpu.read_screen();
    shell->end_frame();
    const std::string r = "255,0,0,255", g = "0,255,0,255", b = "0,0,255,255", grey = "51,51,51,255";
    const struct {
        uint32_t x, y;
        std::string want;
    } cases[] = {{5, 5, r},  {15, 5, grey}, {5, 25, r}, {15, 25, g}, {5, 45, b},  {15, 45, b},
                 {5, 65, b}, {15, 65, r},   {45, 5, r}, {55, 5, r},  {45, 25, r}, {55, 25, g}};
    for (const auto& c : cases) EXPECT_EQ(describe(screen, c.x, c.y), c.want) << c.x << "," << c.y;
    // The next frame writes in place and draws the last pixels.
    shell->begin_frame();
    gpu.update_texture(blank, 0, 0, 1, 1, green);
    gpu.draw_quad({{0, 0, 20, 10}, {}, blank, {1, 1, 1, 1}});
    const Image next = gpu.read_screen();
    shell->end_frame();
    EXPECT_EQ(describe(next, 5, 5), g);
    EXPECT_EQ(describe(next, 15, 5), r);
    gpu.delete_texture(blank);
    gpu.delete_texture(made);
}

// No display paces an offscreen swap: a frame presented there must be drawn
// by the time the present returns, or the software renderer queues frame
// after frame behind the program and later drains them in one long stall.
TEST_F(GlShell, AFramePresentedOffScreenIsDrawnWhenThePresentReturns) {
    Gpu& gpu = shell->gpu();
    shell->begin_frame();
    gpu.clear({0.2f, 0.2f, 0.2f, 1});
    gpu.set_camera(Camera2D::from_rect({0, 0, 320, 240}));
    gpu.set_material(0);
    // Enough blended screens that the renderer is still busy with them
    // when a present that only hands them over returns.
    for (int i = 0; i < 200; ++i) gpu.draw_quad({{0, 0, 320, 240}, {}, 0, {1, 1, 1, 0.01f}});
    gpu.flush();
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ASSERT_NE(drawn, nullptr) << "the context has no fences";
    shell->end_frame();
    GLint status = 0;
    glGetSynciv(drawn, GL_SYNC_STATUS, 1, nullptr, &status);
    glDeleteSync(drawn);
    EXPECT_EQ(status, GL_SIGNALED);
}

TEST_F(GlShell, CompileErrorsComeBackAsText) {
    auto bad = shell->gpu().create_material({"broken",
                                             DEFAULT_VERTEX_SHADER,
                                             "#version 100\nvoid main() { gl_FragColor = nope; }\n",
                                             BlendState{},
                                             {},
                                             {}});
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("fragment shader: "), std::string::npos) << bad.error();
    EXPECT_NE(bad.error().find("nope"), std::string::npos) << bad.error();
}

TEST_F(GlShell, ClipboardRoundTrips) {
    shell->set_clipboard("Морвек 1");
    EXPECT_EQ(shell->clipboard(), "Морвек 1");
}

TEST_F(GlShell, PlatformEventsEnterTheSnapshotInTheProgramsTerms) {
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    push(e);
    e.key.repeat = 1;  // the platform's repeat is not a second press
    push(e);
    e.key.repeat = 0;
    e.key.keysym.sym = SDLK_KP_ENTER;
    push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "ж");
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 5;
    e.button.y = 6;
    push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = -1.5f;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    e = {};
    e.type = SDL_QUIT;
    push(e);
    shell->begin_frame();
    const FrameInput& in = shell->input();
    EXPECT_EQ(in.keys_pressed, (std::vector<Key>{Key::A, Key::KpEnter}));
    EXPECT_TRUE(in.key_down(Key::A));
    EXPECT_EQ(in.text, "ж");
    EXPECT_TRUE(in.mouse_pressed[2] && in.mouse_down[2]);
    EXPECT_EQ(in.mouse_x, 5);
    EXPECT_EQ(in.wheel_y, -1.5f);
    EXPECT_EQ(in.touches, (std::vector<Touch>{{3, 160, 60, TouchPhase::Started}}));
    EXPECT_TRUE(in.quit_requested);
    shell->end_frame();
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_a;
    push(e);
    shell->begin_frame();
    EXPECT_FALSE(shell->input().key_down(Key::A));
    EXPECT_FALSE(shell->input().quit_requested);
    shell->end_frame();
}

// The system may suspend the program as soon as it has told it: the
// background and the end reach the listeners while they are raised, before
// any frame, and the next frame does not bring them again.
TEST_F(GlShell, TheBackgroundAndTheEndReachTheListenersAtOnceAndOnlyOnce) {
    auto seen = std::make_shared<std::vector<WindowChange>>();
    shell->on_raw_event([seen](const InputEvent& e) {
        if (const auto* w = std::get_if<WindowEvent>(&e)) seen->push_back(w->change);
    });
    SDL_Event e{};
    for (const Uint32 type : {Uint32(SDL_APP_WILLENTERBACKGROUND), Uint32(SDL_APP_DIDENTERBACKGROUND),
                              Uint32(SDL_APP_LOWMEMORY), Uint32(SDL_APP_TERMINATING)}) {
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    const std::vector<WindowChange> want{WindowChange::Background, WindowChange::Terminating};
    EXPECT_EQ(*seen, want);
    shell->begin_frame();
    shell->end_frame();
    EXPECT_EQ(*seen, want);
    seen->clear();
}

// A black frame with a light title, ending after `limit` frames or at a
// quit request (which it intercepts).
FrameTask titled(Shell& shell, uint64_t limit) {
    shell.intercept_quit(true);
    for (uint64_t frames = 0;;) {
        Gpu& gpu = shell.gpu();
        gpu.clear({0, 0, 0, 1});
        const Size s = shell.screen_size();
        const float size = float(s.h) / 10;
        const Vec2 m = measure_ascii_text("Morvek", size);
        draw_ascii_text(gpu, "Morvek", (float(s.w) - m.x) / 2, (float(s.h) - m.y) / 2, size, {0.85f, 0.8f, 0.7f, 1});
        co_await next_frame();
        if (shell.input().quit_requested || ++frames >= limit) co_return;
    }
}

TEST_F(GlShell, ATitledTaskRunsToItsFrameLimitWithScriptedInput) {
    // Script frames count from the shell's first frame. The demo intercepts
    // the quit of its second frame and ends on it: one frame shown.
    shell->set_script(FrameScript().quit(shell->frames_begun() + 1));
    EXPECT_EQ(drive(*shell, titled(*shell, 5)), 1u);
    shell->set_script({});
    EXPECT_EQ(drive(*shell, titled(*shell, 3)), 3u);
    const Image img = shell->gpu().read_screen();
    // Black, with the light title somewhere in the middle band.
    EXPECT_EQ(describe(img, 0, 0), "0,0,0,255");
    bool lit = false;
    for (uint32_t x = 0; x < 320; ++x)
        for (uint32_t y = 100; y < 140; ++y) lit = lit || img.pixel(x, y)[0] > 100;
    EXPECT_TRUE(lit);
}

}  // namespace
}  // namespace ui::shell
