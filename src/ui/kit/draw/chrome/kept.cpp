#include "ui/kit/draw/chrome/kept.hpp"

#include <algorithm>
#include <cstring>

#include "core/base/siphash.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/shell/camera.hpp"
#include "ui/shell/shell.hpp"

namespace ui::chrome {

bool kept_tiles(const Texture& t, shell::Rect rect, shell::Color color, float scale,
                const std::function<void()>& draw) {
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    if (!KEEPING.slot() || !gpu || !sh || sharp::CAPTURING.slot() || sharp::retain::active() ||
        !sharp::BLEND.slot().empty() || gpu->target() != 0 || !(gpu->model() == shell::Mat4::identity()) ||
        gpu->cpu_models() != 1 || !(gpu->cpu_model() == shell::Mat4::identity()))
        return false;
    const shell::Size screen = sh->screen_size(), drawable = sh->drawable_size();
    if (screen.w == 0 || screen.h == 0 || drawable.w == 0 || drawable.h == 0 ||
        !(rect.w * rect.h >= KEPT_LEAST_SHARE * float(screen.w) * float(screen.h)) ||
        drawable.w > gpu->max_texture_size() || drawable.h > gpu->max_texture_size())
        return false;
    // Only the screen's own camera draws the same pixels into the picture.
    shell::Camera2D camera = shell::Camera2D::from_rect({0, 0, float(screen.w), float(screen.h)});
    const shell::Mat4 projection = camera.matrix();
    if (!(gpu->projection() == projection)) return false;
    const auto opaque = material(MaterialSlot::COPY);
    if (!opaque) return false;

    std::vector<KeptSurface>& kept = KEPT.slot();
    std::erase_if(kept, [&](const KeptSurface& k) { return k.gpu != gpu->instance(); });
    const auto same = [&](const KeptSurface& k) {
        return k.screen == screen && k.drawable == drawable && k.projection == projection && k.texture == t &&
               k.rect == rect && k.color == color && k.scale == scale;
    };
    auto it = std::find_if(kept.begin(), kept.end(), same);
    if (it == kept.end()) {
        // The least recently used picture is drawn again, or a new one made.
        if (kept.size() < KEPT_SURFACES) {
            kept.push_back({});
            it = kept.end() - 1;
        } else {
            it = std::min_element(kept.begin(), kept.end(),
                                  [](const KeptSurface& a, const KeptSurface& b) { return a.used < b.used; });
        }
        if (it->target.id && it->target.size != drawable) {
            gpu->delete_render_target(it->target);
            it->target = {};
        }
        if (!it->target.id) it->target = gpu->create_render_target(drawable.w, drawable.h, shell::Filter::Nearest);
        *it = {gpu->instance(), screen, drawable, projection, t, rect, color, scale, it->target, 0};
        // Into the picture through the screen's own projection: its rows lie
        // bottom-up as the screen's do, each pixel drawn as there.
        const std::optional<shell::IRect> scissor = gpu->scissor();
        gpu->set_scissor(std::nullopt);
        camera.render_target = it->target.id;
        gpu->set_camera(camera);
        draw();
        camera.render_target = 0;
        gpu->set_camera(camera);
        gpu->set_scissor(scissor);
    }
    it->used = gpu->frame_counter();
    // Each tile's own pixels back, nearest, unblended and untinted: the same bytes.
    const float sx = float(drawable.w) / float(screen.w), sy = float(drawable.h) / float(screen.h);
    const Texture picture{it->target.texture, drawable.w, drawable.h, true};
    const std::vector<shell::Rect>& hidden = HIDDEN_LATER.slot();
    std::vector<shell::Rect> pieces, cut;
    with_blend(opaque, false, [&] {
        each_tile(t, rect, scale, [&](shell::Rect tile_rect, shell::Rect) {
            pieces.assign(1, tile_rect);
            for (const shell::Rect& h : hidden) {
                cut.clear();
                for (const shell::Rect& p : pieces)
                    if (const auto rest = outside(p, h)) cut.insert(cut.end(), rest->begin(), rest->end());
                    else cut.push_back(p);
                pieces.swap(cut);
            }
            for (const shell::Rect& d : pieces)
                tex_part(picture, d, {d.x * sx, float(drawable.h) - d.y * sy, d.w * sx, -d.h * sy}, WHITE);
        });
    });
    return true;
}


namespace {

// Copies held at once, each the screen's size, and the share of the screen
// a layer kept covers at least.
constexpr size_t MOST = 3;
constexpr uint64_t SMALLEST = 16;

// A failed copy from the screen: the layers are drawn live for the run.
constinit local::Local<bool> FAILED{[] { return false; }};

struct Words {
    std::vector<uint8_t> bytes;
    template <class T>
    void put(const T& v) {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
};

void under(shell::Gpu& gpu, const std::vector<shell::IRect>& parts, const std::function<void()>& draw) {
    const std::optional<shell::IRect> before = gpu.scissor();
    for (const shell::IRect& p : parts) {
        gpu.set_scissor(p);
        draw();
    }
    gpu.set_scissor(before);
}

// Holes clamped into the span (the bands want them inside).
std::vector<shell::IRect> within(PixelSpan s, const std::vector<shell::IRect>& holes) {
    std::vector<shell::IRect> out;
    for (const shell::IRect& h : holes) {
        const int32_t l = std::clamp(h.x, s.x0, s.x1), r = std::clamp(h.x + h.w, s.x0, s.x1);
        const int32_t t = std::clamp(h.y, s.y0, s.y1), b = std::clamp(h.y + h.h, s.y0, s.y1);
        if (r > l && b > t) out.push_back({l, t, r - l, b - t});
    }
    return out;
}

}  // namespace

void kept(uint64_t key, shell::Rect area, std::span<const shell::Rect> over, const std::function<void()>& draw) {
    // While keeping, the layer's tiles are kept in a picture of their own,
    // cut around what is drawn over them each frame: a copy of the screen
    // would only add its own pass.
    if (KEEPING.slot()) return draw();
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    const std::optional<Cover> inner = cover_of(area, {&area, 1});
    const std::optional<Cover> c = cover_of(area, over);
    if (!gpu || !sh || FAILED.slot() || !inner || !c || inner->holes.empty() || !(c->axes.ax > 0) || !(c->axes.ay > 0))
        return around(area, over, draw);
    // The edges live, the pixels the layer surely paints from the copy.
    std::vector<shell::IRect> edge_holes = c->holes;
    edge_holes.push_back(inner->holes.front());
    under(*gpu, bands(c->span, edge_holes), draw);
    const shell::IRect in = inner->holes.front();
    const PixelSpan inside{in.x, in.x + in.w, in.y, in.y + in.h};
    const std::vector<shell::IRect> parts = bands(inside, within(inside, c->holes));
    const shell::Size px = sh->drawable_size();
    // A layer too small to be worth a copy of the screen is drawn live.
    uint64_t area_px = 0;
    for (const shell::IRect& p : parts) area_px += uint64_t(p.w) * uint64_t(p.h);
    if (area_px * SMALLEST < uint64_t(px.w) * px.h) return under(*gpu, parts, draw);

    const sharp::ScreenAxes& a = c->axes;
    Words w;
    w.put(key), w.put(area.x), w.put(area.y), w.put(area.w), w.put(area.h);
    w.put(px.w), w.put(px.h), w.put(a.ax), w.put(a.bx), w.put(a.ay), w.put(a.by);
    for (const shell::IRect& p : parts) w.put(p.x), w.put(p.y), w.put(p.w), w.put(p.h);
    const uint64_t id = base::siphash13(0, 0, w.bytes);

    detail::Kept& k = detail::KEPT.slot();
    const uint64_t frame = gpu->frame_counter(), instance = gpu->instance();
    // A copy not shown in this frame or the last one goes.
    std::erase_if(k.copies, [&](const detail::KeptCopy& e) {
        const bool stale = e.gpu != instance || e.frame + 1 < frame;
        if (stale && e.gpu == instance && e.texture) textures::delete_texture(*gpu, *e.texture);
        return stale;
    });
    std::erase_if(k.seen, [&](const detail::KeptCopy& e) { return e.gpu != instance || e.frame + 1 < frame; });

    const auto copy = material(MaterialSlot::COPY);
    auto held = std::find_if(k.copies.begin(), k.copies.end(), [&](const detail::KeptCopy& e) { return e.key == id; });
    if (copy && held != k.copies.end()) {
        held->frame = frame;
        const shell::MaterialId material = gpu->material();
        frame_probe::batch_break();
        gpu->set_material(*copy);
        sharp::count_quads(*held->texture, parts.size());
        const shell::Quad screen{{float(-a.bx / a.ax), float(-a.by / a.ay), float(px.w / a.ax), float(px.h / a.ay)},
                                 {},
                                 *held->texture,
                                 {1, 1, 1, 1}};
        under(*gpu, parts, [&] { gpu->draw_quad(screen); });
        frame_probe::batch_break();
        gpu->set_material(material);
        return;
    }
    under(*gpu, parts, draw);
    if (!copy) return;
    // Copied once the same layer comes a second frame running: a layer
    // that moves is never copied.
    auto seen = std::find_if(k.seen.begin(), k.seen.end(), [&](const detail::KeptCopy& e) { return e.key == id; });
    if (seen == k.seen.end()) {
        k.seen.push_back({id, instance, frame, std::nullopt});
        return;
    }
    if (seen->frame == frame || k.copies.size() >= MOST) {
        seen->frame = frame;
        return;
    }
    k.seen.erase(seen);
    gpu->flush();
    while (gpu->take_error() != 0) {
    }
    const shell::TextureId t = gpu->create_texture(uint32_t(px.w), uint32_t(px.h), {}, shell::Filter::Nearest);
    gpu->copy_to_texture(0, t);
    if (gpu->take_error() != 0) {
        textures::delete_texture(*gpu, t);
        FAILED.slot() = true;
        return;
    }
    k.copies.push_back({id, instance, frame, t});
}

void fill_kept(shell::Rect rect, shell::Color color) {
    if (color.a < 1) return fill(rect, color);
    const uint8_t words[4] = {shell::color_byte(color.r), shell::color_byte(color.g), shell::color_byte(color.b), 255};
    kept(base::siphash13(3, 0, words), rect, {}, [&] { fill(rect, color); });
}

}  // namespace ui::chrome
