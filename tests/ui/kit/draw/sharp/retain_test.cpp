// Retained sprite segments on the recording backend: a first pass records,
// an equal one replays from static geometry, a changed sprite, marker, clip,
// model or a short frame falls back at once; the vertex limit of 16-bit
// indices; the switch's text. The read-back equality with a plain render is
// the world map's (tests/ui/map/world_view/retain_test.cpp).
#include "ui/kit/draw/sharp/retain.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::sharp::retain {
namespace {

struct Retain : ::testing::Test {
    shell::HeadlessShell sh{{640, 480}};
    shell::RecordingGpu& gpu = sh.recording();
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8 * 8 * 4, 255);
    shell::TextureId a = 0, b = 0;
    void SetUp() override {
        shell::set_active(&sh);
        STATE.slot() = State();
        CLIP.slot().reset();
        enabled::ON.slot() = true;
        enabled::NOCMP.slot() = false;
        a = gpu.create_texture(8, 8, pixels, shell::Filter::Nearest);
        b = gpu.create_texture(4, 4, pixels, shell::Filter::Nearest);
    }
    void TearDown() override {
        enabled::ON.slot() = false;
        STATE.slot() = State();
        shell::set_active(nullptr);
    }
    // One frame's sprite pass; what it printed.
    std::string frame(const std::function<void()>& pass) {
        sh.begin_frame();
        gpu.clear_records();
        ::testing::internal::CaptureStderr();
        session_pass(true, false, pass, 1);
        gpu.flush();
        return ::testing::internal::GetCapturedStderr();
    }
    size_t drawn() const { return gpu.quads().size() + gpu.meshes().size(); }
};

void sprites(shell::TextureId a, shell::TextureId b, float moved = 0) {
    draw(a, 0, 0, {1, 1, 1, 1}, {});
    draw(a, 10, 0, {1, 1, 1, 1}, {});
    draw(b, 20 + moved, 0, {1, 1, 1, 1}, {});
}

TEST_F(Retain, AnEqualFrameReplaysFromStaticGeometryAndAChangedOneDiverges) {
    const std::string first = frame([&] { sprites(a, b); });
    EXPECT_EQ(first, "retain: record pieces=3 groups=2\n") << "two of one texture and a third: two draws";
    EXPECT_EQ(gpu.meshes().size(), 3u) << "a recording frame draws as usual";

    const std::string second = frame([&] { sprites(a, b); });
    EXPECT_EQ(second, "retain: replay pieces=3 segments=1\n");
    EXPECT_EQ(drawn(), 0u) << "nothing went through the batcher";
    ASSERT_EQ(gpu.static_draws().size(), 2u);
    EXPECT_EQ(gpu.static_draws()[0].index_count, 12u);
    EXPECT_EQ(gpu.static_draws()[1].texture, b);

    // The third sprite moved: the two matched are drawn at once, the rest as usual.
    const std::string third = frame([&] { sprites(a, b, 1); });
    EXPECT_EQ(third, "retain: diverged=true seg=0/1 matched=2/3\n");
    EXPECT_EQ(gpu.meshes().size(), 3u);
    EXPECT_EQ(gpu.meshes()[2].vertices[0].position[0], 21);
    EXPECT_TRUE(gpu.static_draws().empty());
    EXPECT_EQ(frame([&] { sprites(a, b, 1); }).rfind("retain: record", 0), 0u) << "the next frame records again";
}

TEST_F(Retain, MarkersSegmentTheFrameAndAShortOneDrawsWhatItMatched) {
    const auto pass = [&](bool whole) {
        sprites(a, b);
        plain_draw(gpu);  // "plain": drawn live between the segments
        gpu.draw_quad({{0, 40, 5, 5}, {}, 0, {1, 1, 1, 1}});
        if (whole) draw(a, 0, 50, {1, 1, 1, 1}, {});
    };
    EXPECT_EQ(frame([&] { pass(true); }), "retain: record pieces=4 groups=3\n");
    EXPECT_EQ(frame([&] { pass(true); }), "retain: replay pieces=4 segments=2\n");
    EXPECT_EQ(gpu.quads().size(), 1u) << "the plain quad is drawn live";
    EXPECT_EQ(gpu.static_draws().size(), 3u);
    // Every marker as recorded, but the last segment short of its piece.
    EXPECT_EQ(frame([&] { pass(false); }), "retain: diverged=false seg=1/2 matched=3/4\n");
    EXPECT_EQ(gpu.static_draws().size(), 2u) << "the first segment from the geometry";
}

TEST_F(Retain, TextDrawnBetweenPiecesKeepsItsPlaceInAReplay) {
    // A quad straight to the batcher (as text is) between two pieces.
    const auto pass = [&] {
        draw(a, 0, 0, {1, 1, 1, 1}, {});
        gpu.draw_quad({{0, 40, 5, 5}, {}, 0, {1, 1, 1, 1}});
        draw(a, 10, 0, {1, 1, 1, 1}, {});
    };
    frame(pass);
    EXPECT_EQ(frame(pass), "retain: replay pieces=2 segments=2\n");
    // The first segment is drawn before the live quad reaches the batcher.
    EXPECT_EQ(gpu.static_draws().size(), 2u);
    EXPECT_EQ(gpu.quads().size(), 1u);
}

TEST_F(Retain, AnotherModelOrClipIsAMismatch) {
    shell::Mat4 lifted;
    lifted.m[13] = 3;
    const auto pass = [&](const shell::Mat4& m) {
        gpu.push_cpu_model(m);
        sprites(a, b);
        gpu.pop_cpu_model();
    };
    frame([&] { pass(lifted); });
    EXPECT_EQ(frame([&] { pass(lifted); }), "retain: replay pieces=3 segments=1\n");
    shell::Mat4 other = lifted;
    other.m[13] = 4;
    EXPECT_EQ(frame([&] { pass(other); }), "retain: diverged=true seg=0/1 matched=0/3\n")
        << "the same vertices under another model show elsewhere";
    ASSERT_EQ(gpu.meshes().size(), 3u);
    frame([&] { pass(other); });
    CLIP.slot() = shell::IRect{0, 0, 10, 10};
    EXPECT_EQ(frame([&] { pass(other); }).rfind("retain: record", 0), 0u) << "begun under another clip";
}

TEST_F(Retain, APieceKnownByItsSourceUnderTheRecordedInputsIsTakenUnbuilt) {
    // Sources 1..3 draw the three sprites; `moved` shifts the third one
    // without its drawer's inputs saying so (a drawer must never do that:
    // here it shows the built pieces are still compared).
    size_t built = 0;
    const auto pass = [&](uint64_t input, float moved, const shell::Mat4& model) {
        State& st = STATE.slot();
        const uint64_t words[] = {7, input};
        note_inputs(st, 0, words, nullptr);
        gpu.push_cpu_model(model);
        for (uint64_t source = 1; source <= 3; ++source) {
            if (known(st, gpu, 0, source)) continue;
            ++built;
            st.source = source;
            draw(source == 3 ? b : a, float(source * 10) + (source == 3 ? moved : 0), 0, {1, 1, 1, 1}, {});
            st.source = 0;
        }
        gpu.pop_cpu_model();
    };
    shell::Mat4 lifted;
    lifted.m[13] = 3;
    struct Case {
        uint64_t input;
        float moved;
        shell::Mat4 model;
        size_t built;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, {}, 3, "retain: record pieces=3 groups=2\n"},
        {1, 0, {}, 0, "retain: replay pieces=3 segments=1\n"},
        {1, 5, {}, 0, "retain: replay pieces=3 segments=1\n"},
        {2, 0, {}, 3, "retain: replay pieces=3 segments=1\n"},
        {2, 5, {}, 3, "retain: diverged=true seg=0/1 matched=2/3\n"},
        {1, 0, {}, 3, "retain: record pieces=3 groups=2\n"},
        {1, 0, lifted, 3, "retain: diverged=true seg=0/1 matched=0/3\n"},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        built = 0;
        EXPECT_EQ(frame([&] { pass(c.input, c.moved, c.model); }), c.line) << "case " << k;
        EXPECT_EQ(built, c.built) << "case " << k;
    }
}

TEST_F(Retain, ARecordingOfSixtyFiveThousandFiveHundredThirtySixVerticesIsNotKept) {
    struct Case {
        size_t vertices;
        const char* line;
    };
    for (const Case& c :
         {Case{65535, "retain: record pieces=1 groups=1\n"}, Case{65536, "retain: record pieces=1 groups=0\n"}}) {
        STATE.slot() = State();
        Mesh big;
        big.texture = a;
        big.vertices.resize(c.vertices);
        big.indices = {0, 1, 2};
        const auto pass = [&] { draw_quad(gpu, *BASE.slot(), big, 8, 8); };
        EXPECT_EQ(frame(pass), c.line) << c.vertices;
        EXPECT_EQ(frame(pass).rfind(c.vertices == 65535 ? "retain: replay" : "retain: record", 0), 0u) << c.vertices;
    }
}

TEST_F(Retain, WithoutComparisonOnlyTexturesSizesAndCountsMatch) {
    frame([&] { sprites(a, b); });
    enabled::NOCMP.slot() = true;
    EXPECT_EQ(frame([&] { sprites(a, b, 1); }), "retain: replay pieces=3 segments=1\n");
    EXPECT_EQ(frame([&] { sprites(b, b); }).rfind("retain: diverged=true", 0), 0u);
}

TEST_F(Retain, OffOrLitOrIntoATargetNothingIsRetained) {
    enabled::ON.slot() = false;
    EXPECT_EQ(frame([&] { sprites(a, b); }), "");
    enabled::ON.slot() = true;
    sh.begin_frame();
    ::testing::internal::CaptureStderr();
    session_pass(
        true, true, [&] { sprites(a, b); }, 1);
    session_pass(
        false, false, [&] { sprites(a, b); }, 1);
    const shell::RenderTarget t = gpu.create_render_target(16, 16);
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 16, 16}, t.id));
    session_pass(
        true, false, [&] { sprites(a, b); }, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(RetainSwitch, OnlyOneTrimmedIsOn) {
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{" 1 ", true}, Case{"1", true}, Case{"true", false}, Case{"2", false}, Case{"", false}}) {
        setenv("MORVEK_SPRITE_RETAIN", c.value, 1);
        EXPECT_EQ(enabled::from_env(), c.on) << "'" << c.value << "'";
    }
    unsetenv("MORVEK_SPRITE_RETAIN");
    EXPECT_FALSE(enabled::from_env());
    setenv("MORVEK_RETAIN_NOCMP", "", 1);
    EXPECT_TRUE(enabled::nocmp_from_env()) << "set, even empty";
    unsetenv("MORVEK_RETAIN_NOCMP");
    EXPECT_FALSE(enabled::nocmp_from_env());
}

TEST(BlendStack, NestedRunsRestoreTheOuterTopAndAnEmptyPopIsHarmless) {
    BLEND.slot().clear();
    pop_blend();
    push_blend(shell::MaterialId(3));
    push_blend(std::nullopt);
    pop_blend();
    ASSERT_EQ(BLEND.slot().size(), 1u);
    EXPECT_EQ(BLEND.slot().back(), shell::MaterialId(3));
    pop_blend();
    EXPECT_TRUE(BLEND.slot().empty());
}

}  // namespace
}  // namespace ui::sharp::retain
