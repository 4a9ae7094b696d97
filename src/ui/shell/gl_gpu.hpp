// The OpenGL ES 2 backend of Gpu. Made by the SDL shell once its context is
// current; every call must come from that context's thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/shell/batching_gpu.hpp"

namespace ui::shell {

// The default material's vertex stage (attributes position, texcoord, color0;
// uniforms Model and Projection), for materials that only add a fragment stage.
extern const char* const DEFAULT_VERTEX_SHADER;

class GlGpu : public BatchingGpu {
public:
    // Fails with the reason when the default material does not build.
    static base::Result<std::unique_ptr<GlGpu>, std::string> create(BatchLimits limits);
    ~GlGpu() override;

    TextureId create_texture(uint32_t w, uint32_t h, std::span<const uint8_t> rgba, Filter filter,
                             Wrap wrap = Wrap::Clamp) override;
    void update_texture(TextureId texture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                        std::span<const uint8_t> rgba) override;
    void set_filter(TextureId texture, Filter filter) override;
    void make_mipmaps(TextureId texture) override;
    Size texture_size(TextureId texture) const override;
    void delete_texture(TextureId texture) override;
    uint32_t max_texture_size() const override { return max_texture_size_; }
    RenderTarget create_render_target(uint32_t w, uint32_t h, Filter filter = Filter::Nearest) override;
    void delete_render_target(const RenderTarget& target) override;
    base::Result<MaterialId, std::string> create_material(const MaterialDesc& desc) override;
    void delete_material(MaterialId material) override;
    void set_uniform(MaterialId material, std::string_view name, const UniformValue& value) override;
    void set_texture(MaterialId material, std::string_view sampler, TextureId texture) override;
    void clear(Color color) override;
    Image read_screen() override;
    Image read_target(const RenderTarget& target) override;
    void copy_to_texture(RenderTargetId source, TextureId texture) override;
    uint32_t take_error() override;
    std::string backend_name() const override { return "OpenGL ES"; }
    std::string backend_version() const override { return version_; }
    void finish() override;
    // Through the context's timer extension, when it offers one.
    bool has_timer_queries() const override { return timers_.gen != nullptr; }
    uint32_t create_time_query() override;
    void begin_time_query(uint32_t name) override;
    void end_time_query() override;
    bool time_query_ready(uint32_t name) override;
    uint64_t time_query_ns(uint32_t name) override;

protected:
    void submit(const DrawState& state, std::span<const Vertex> vertices, std::span<const uint16_t> indices) override;
    Size target_size(RenderTargetId target) const override;
    StaticId make_static(std::span<const Vertex> vertices, std::span<const uint16_t> indices) override;
    void submit_static(const DrawState& state, StaticId geometry, uint32_t first_index, uint32_t index_count) override;
    void free_static(StaticId geometry) override;
    std::vector<std::pair<std::string, UniformValue>> uniforms_of(MaterialId material) const override;

private:
    void load_timer_calls();
    // A texture drawn from in this frame since its last upload is given a
    // new GL name on the next upload rather than written in place: a
    // software renderer finishes every queued draw that reads a texture
    // before it writes it.
    // A texture made blank keeps a copy of its pixels once it is written in
    // part, so such a write can fill the new name; the parts written wait
    // for the next draw that reads it, and go up in one upload.
    struct Texture {
        uint32_t gl = 0;
        Size size;
        int32_t filter = 0, wrap = 0;
        bool blank = false;  // made without pixels or all zero
        bool fixed = false;  // a target's, or given mipmaps: written in place
        uint64_t drawn = 0;  // the frame (counted from 1) a draw last read it in, 0 after an upload
        std::vector<uint8_t> copy;
        std::optional<IRect> pending;  // written into the copy, not uploaded
    };
    bool drawn_now(const Texture& t) const { return t.drawn == frame_counter() + 1; }
    // Uploads what a texture's copy holds that the GL texture lacks.
    void upload_pending(Texture& t);
    // A new GL name for the texture, its storage filled from `rgba`.
    void renew(Texture& t, const uint8_t* rgba);
    struct Target {
        uint32_t fbo = 0;
        TextureId texture = 0;
        Size size;
    };
    struct Uniform {
        int32_t location = -1;
        UniformType type = UniformType::Float;
        std::optional<UniformValue> value;
    };
    struct Sampler {
        int32_t location = -1;
        TextureId texture = 0;
    };
    struct StaticBuffers {
        uint32_t vbo = 0, ibo = 0;
    };
    struct Material {
        uint32_t program = 0;
        std::optional<BlendState> blend;
        int32_t model = -1, projection = -1, texture = -1;
        std::map<std::string, Uniform, std::less<>> uniforms;
        std::vector<std::pair<std::string, Sampler>> samplers;
    };

    explicit GlGpu(BatchLimits limits);
    void bind_target(RenderTargetId target);
    // Target, scissor, program, uniforms, textures and blending of a draw.
    void bind_state(const DrawState& state);
    void apply_scissor(const std::optional<IRect>& scissor, Size target);
    Image read_bound(Size size, bool flip);

    uint32_t next_id_ = 1;
    uint32_t max_texture_size_ = 0;
    std::string version_;
    // The timer extension's entry points; all null without it.
    struct TimerCalls {
        void (*gen)(int, uint32_t*) = nullptr;
        void (*begin)(uint32_t, uint32_t) = nullptr;
        void (*end)(uint32_t) = nullptr;
        void (*get_u32)(uint32_t, uint32_t, uint32_t*) = nullptr;
        void (*get_u64)(uint32_t, uint32_t, uint64_t*) = nullptr;
    } timers_;
    std::map<TextureId, Texture> textures_;
    std::map<RenderTargetId, Target> targets_;
    std::map<MaterialId, Material> materials_;
    std::map<StaticId, StaticBuffers> statics_;
    uint32_t vbo_ = 0, ibo_ = 0;
    // What GL has bound now, so unchanged state is not set again.
    struct Bound {
        uint32_t fbo = 0;
        Size viewport;
        uint32_t program = 0;
        std::optional<BlendState> blend;
        bool blend_known = false;
    } bound_;
};

}  // namespace ui::shell
