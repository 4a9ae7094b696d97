// The quad batcher's marks on the recording backend: positions with the
// open call counted, the kept states and geometry of marked calls, saved
// batches drawn again with their uniforms, static geometry and its ranges,
// the CPU model stack, and calls held back from the backend.
#include <gtest/gtest.h>

#include <functional>

#include "ui/shell/headless_shell.hpp"

namespace ui::shell {
namespace {

Quad quad_at(float x, TextureId t = 0) { return {{x, 0, 10, 10}, {}, t, {1, 1, 1, 1}}; }

TEST(BatchMarks, PositionsCountTheOpenCallAndMarkedCallsKeepStateAndGeometry) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    const uint8_t px[16] = {};
    const TextureId a = gpu.create_texture(2, 2, px, Filter::Nearest),
                    b = gpu.create_texture(2, 2, px, Filter::Nearest);
    shell.begin_frame();
    const BatchPos start = gpu.batch_pos();
    EXPECT_EQ(start.draw_calls, 0u);
    gpu.draw_quad(quad_at(0, a));
    EXPECT_EQ(gpu.batch_pos().draw_calls, 1u) << "the open call counts";
    EXPECT_EQ(gpu.batch_pos().vertices, 4u);
    EXPECT_EQ(gpu.batch_pos().indices, 6u);
    // Unmarked, only the open call is known.
    ASSERT_TRUE(gpu.draw_state(0));
    EXPECT_EQ(gpu.draw_state(0)->texture, a);
    gpu.new_draw_call();
    EXPECT_EQ(gpu.batch_pos().draw_calls, 1u);
    EXPECT_FALSE(gpu.draw_state(0)) << "flushed before the mark: not kept";

    gpu.mark_batches();
    EXPECT_NE(gpu.batch_pos().generation, start.generation);
    gpu.draw_quad(quad_at(10, a));
    gpu.draw_quad(quad_at(20, b));  // another texture: a second call
    gpu.set_scissor(IRect{0, 0, 5, 5});
    const BatchPos now = gpu.batch_pos();
    EXPECT_EQ(now.draw_calls, 3u);
    const auto first = gpu.batch_geometry(1), second = gpu.batch_geometry(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->state.texture, a);
    EXPECT_EQ(second->state.texture, b);
    EXPECT_EQ(second->state.scissor, std::nullopt) << "drawn before the scissor changed";
    ASSERT_EQ(first->vertices.size(), 4u);
    EXPECT_EQ(first->vertices[0].position[0], 10);
    EXPECT_EQ(first->indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_FALSE(gpu.batch_geometry(3));

    const SavedBatches saved = gpu.save_batches();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_FALSE(gpu.batch_geometry(1)) << "given away";
    EXPECT_NE(gpu.batch_pos().generation, now.generation);
    shell.end_frame();
}

TEST(BatchMarks, SavedBatchesReplayWithTheirStateAndUniforms) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    auto glow = gpu.create_material({"glow", "v", "f", BlendState{}, {{"K", UniformType::Float}}, {}});
    ASSERT_TRUE(glow.ok());
    shell.begin_frame();
    gpu.mark_batches();
    gpu.set_material(*glow);
    gpu.set_uniform(*glow, "K", 0.25f);
    gpu.draw_quad(quad_at(0));
    gpu.set_material(0);
    gpu.draw_quad(quad_at(10));
    const SavedBatches saved = gpu.save_batches();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].state.material, *glow);
    ASSERT_EQ(saved[0].uniforms.size(), 1u);
    shell.end_frame();

    shell.begin_frame();
    gpu.set_uniform(*glow, "K", 0.75f);
    gpu.take_draw_calls();
    gpu.replay_batches(saved);
    EXPECT_EQ(gpu.take_draw_calls(), 2u);
    EXPECT_EQ(gpu.replayed_batches(), 2u);
    EXPECT_EQ(std::get<float>(gpu.material_record(*glow)->uniforms.at("K")), 0.25f) << "drawn as saved";
    EXPECT_EQ(gpu.material(), 0u) << "the state before the replay is kept";
    shell.end_frame();
}

TEST(BatchMarks, StaticGeometryIsCheckedDrawnByRangeAndDeleted) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    std::vector<Vertex> v(8);
    const std::vector<uint16_t> idx = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    struct Case {
        size_t vertices;
        uint16_t last_index;
        bool made;
    };
    // 65,536 vertices still fit 16-bit indices; an index past the vertices does not.
    for (const Case& c : {Case{8, 7, true}, Case{8, 8, false}, Case{65536, 7, true}, Case{65537, 7, false}}) {
        std::vector<Vertex> vs(c.vertices);
        std::vector<uint16_t> is = idx;
        is.back() = c.last_index;
        const StaticId id = gpu.create_static(vs, is);
        EXPECT_EQ(id != 0, c.made) << c.vertices << " / " << c.last_index;
        gpu.delete_static(id);
    }
    EXPECT_EQ(gpu.statics_alive(), 0u);
    const StaticId id = gpu.create_static(v, idx);
    ASSERT_NE(id, 0u);
    shell.begin_frame();
    gpu.take_draw_calls();
    gpu.draw_quad(quad_at(0));
    gpu.draw_static(id, 0, 6, 6);
    gpu.draw_static(id, 0, 6, 7);  // past its indices: nothing
    gpu.draw_static(id + 1, 0, 0, 6);
    EXPECT_EQ(gpu.take_draw_calls(), 2u) << "the open batch first, then the range";
    ASSERT_EQ(gpu.static_draws().size(), 1u);
    EXPECT_EQ(gpu.static_draws()[0].first_index, 6u);
    EXPECT_EQ(gpu.static_draws()[0].index_count, 6u);
    gpu.delete_static(id);
    gpu.draw_static(id, 0, 0, 6);
    EXPECT_EQ(gpu.static_draws().size(), 1u) << "deleted geometry draws nothing";
    EXPECT_EQ(gpu.create_static(v, idx), id) << "a deleted number is taken again";
    shell.end_frame();
}

TEST(BatchMarks, CpuModelsMoveLaterQuadsAndMeshesInOneBatch) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    shell.begin_frame();
    gpu.mark_batches();
    Mat4 shift;
    shift.m[12] = 100;
    shift.m[13] = 5;
    gpu.draw_quad(quad_at(0));
    gpu.push_cpu_model(shift);
    EXPECT_EQ(gpu.cpu_models(), 2u);
    gpu.draw_quad(quad_at(0));
    const Vertex v[3] = {{{1, 2, 0}, {}, {}, {}}, {{3, 4, 0}, {}, {}, {}}, {{5, 6, 0}, {}, {}, {}}};
    const uint16_t tri[3] = {0, 1, 2};
    gpu.draw_mesh(v, tri, 0);
    gpu.pop_cpu_model();
    gpu.pop_cpu_model();  // the identity stays
    EXPECT_EQ(gpu.cpu_models(), 1u);
    gpu.draw_quad(quad_at(0));
    const auto b = gpu.batch_geometry(0);
    ASSERT_TRUE(b);
    EXPECT_EQ(gpu.batch_pos().draw_calls, 1u) << "the model broke no batch";
    ASSERT_EQ(b->vertices.size(), 15u);
    EXPECT_EQ(b->vertices[0].position[0], 0);
    EXPECT_EQ(b->vertices[4].position[0], 100);
    EXPECT_EQ(b->vertices[4].position[1], 5);
    EXPECT_EQ(b->vertices[9].position[0], 103);
    EXPECT_EQ(b->vertices[11].position[0], 0);
    EXPECT_EQ(v[1].position[0], 3) << "the caller's mesh is left as it was";
    shell.end_frame();
    shell.begin_frame();
    gpu.push_cpu_model(shift);
    shell.begin_frame();
    EXPECT_EQ(gpu.cpu_models(), 1u) << "a frame starts with the identity alone";
}

TEST(BatchMarks, HeldCallsWaitUntilGivenAwayOrSomethingInTurnDrawsThem) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    const uint8_t px[16] = {};
    const TextureId a = gpu.create_texture(2, 2, px, Filter::Nearest),
                    b = gpu.create_texture(2, 2, px, Filter::Nearest);
    auto glow = gpu.create_material({"glow", "v", "f", BlendState{}, {{"K", UniformType::Float}}, {"Mask"}});
    ASSERT_TRUE(glow.ok());
    const auto held_of = [&](float x, const std::function<void()>& between) {
        gpu.take_draw_calls();
        gpu.hold_batches();
        gpu.set_material(*glow);
        gpu.set_uniform(*glow, "K", 0.25f);
        gpu.draw_quad(quad_at(x, a));
        gpu.new_draw_call();
        gpu.set_uniform(*glow, "K", 0.5f);
        gpu.draw_quad(quad_at(x, b));
        between();
        gpu.draw_quad(quad_at(x + 10, a));
        gpu.set_material(0);
        return gpu.take_held();
    };
    shell.begin_frame();
    const auto first = held_of(0, [] {});
    ASSERT_TRUE(first);
    EXPECT_EQ(gpu.take_draw_calls(), 0u) << "nothing reached the backend";
    ASSERT_EQ(first->calls.size(), 3u);
    EXPECT_EQ(std::get<float>(first->calls[0].uniforms.at(0).second), 0.25f);
    EXPECT_EQ(std::get<float>(first->calls[1].uniforms.at(0).second), 0.5f);
    EXPECT_TRUE(held_of(0, [] {}) == first) << "the same calls";
    EXPECT_FALSE(held_of(1, [] {}) == first) << "a quad moved by a pixel";

    // What the backend must do in turn draws what was held and ends the hold;
    // what a held call carries with it does not.
    struct Case {
        const char* what;
        std::function<void()> between;
        bool ends;
    };
    const Case cases[] = {
        {"a clear",
         [&] {
             gpu.clear({0, 0, 0, 1});
         },
         true},
        {"a flush", [&] { gpu.flush(); }, true},
        {"a texture written", [&] { gpu.update_texture(a, 0, 0, 2, 2, px); }, true},
        {"a texture deleted", [&] { gpu.delete_texture(gpu.create_texture(2, 2, px, Filter::Nearest)); }, true},
        {"a screen copy", [&] { gpu.copy_to_texture(0, a); }, true},
        {"another sampler", [&] { gpu.set_texture(*glow, "Mask", b); }, true},
        {"a uniform", [&] { gpu.set_uniform(*glow, "K", 0.75f); }, false},
        {"a call of its own", [&] { gpu.new_draw_call(); }, false},
        {"a scissor",
         [&] {
             gpu.set_scissor(IRect{0, 0, 4, 4});
         },
         false},
    };
    for (const Case& c : cases) {
        gpu.set_texture(*glow, "Mask", a);
        gpu.set_scissor(std::nullopt);
        const auto held = held_of(0, c.between);
        EXPECT_EQ(!held, c.ends) << c.what;
        if (c.ends) {
            EXPECT_EQ(gpu.take_draw_calls(), 3u) << c.what << ": every call drawn once";
        }
    }

    // Drawn later, each call has its own uniform; the one set now is put back.
    gpu.set_uniform(*glow, "K", 0.9f);
    gpu.mark_batches();
    gpu.draw_held(*first);
    const SavedBatches drawn = gpu.save_batches();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(std::get<float>(drawn[0].uniforms.at(0).second), 0.25f);
    EXPECT_EQ(std::get<float>(drawn[1].uniforms.at(0).second), 0.5f);
    EXPECT_EQ(drawn[2].state.texture, a);
    EXPECT_EQ(std::get<float>(gpu.material_record(*glow)->uniforms.at("K")), 0.9f) << "put back";
    shell.end_frame();
}

TEST(BatchMarks, TextureChangesCountWritesCopiesSamplersAndDrawsIntoTargets) {
    HeadlessShell shell;
    RecordingGpu& gpu = shell.recording();
    const uint8_t px[16] = {};
    const TextureId a = gpu.create_texture(2, 2, px, Filter::Nearest);
    auto glow = gpu.create_material({"glow", "v", "f", BlendState{}, {}, {"Mask"}});
    ASSERT_TRUE(glow.ok());
    const RenderTarget target = gpu.create_render_target(4, 4);
    shell.begin_frame();
    gpu.set_texture(*glow, "Mask", a);
    struct Case {
        const char* what;
        std::function<void()> step;
        bool counts;
    };
    const Case cases[] = {
        {"a write", [&] { gpu.update_texture(a, 0, 0, 2, 2, px); }, true},
        {"a filter", [&] { gpu.set_filter(a, Filter::Linear); }, true},
        {"a screen copy", [&] { gpu.copy_to_texture(0, a); }, true},
        {"the same sampler", [&] { gpu.set_texture(*glow, "Mask", a); }, false},
        {"another sampler", [&] { gpu.set_texture(*glow, "Mask", target.texture); }, true},
        {"a call on the screen", [&] { gpu.draw_quad(quad_at(0)), gpu.flush(); }, false},
        {"a call into a target",
         [&] {
             gpu.set_camera(Camera2D::from_rect({0, 0, 4, 4}, target.id));
             gpu.draw_quad(quad_at(0));
             gpu.set_camera(Camera2D::from_rect({0, 0, 64, 64}));
         },
         true},
        {"a screen clear",
         [&] {
             gpu.clear({0, 0, 0, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        const uint64_t was = gpu.texture_changes();
        c.step();
        EXPECT_EQ(gpu.texture_changes() != was, c.counts) << c.what;
    }
    shell.end_frame();
}

}  // namespace
}  // namespace ui::shell
