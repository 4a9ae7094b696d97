#include "ui/map/render_cache/targets.hpp"

#include "core/mem_probe/mem_probe.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::render_cache {

void set_filling(const shell::RenderTarget& target, shell::Rect rect) {
    FILLING.with_borrow_mut([&](std::optional<Placed>& p) { p = Placed{target, rect}; });
}

void set_base(const shell::RenderTarget& target, shell::Rect rect) {
    BASE.with_borrow_mut([&](std::optional<Placed>& p) { p = Placed{target, rect}; });
}

std::optional<shell::RenderTarget> filling_target() {
    return FILLING.with_borrow([](const std::optional<Placed>& p) -> std::optional<shell::RenderTarget> {
        if (!p) return std::nullopt;
        return p->first;
    });
}

std::optional<shell::RenderTarget> screen_target() {
    return SCREEN.with_borrow([](const std::optional<shell::RenderTarget>& t) { return t; });
}

namespace {
uint64_t bytes_of(uint32_t w, uint32_t h) { return uint64_t(w) * h * 4; }
}  // namespace

shell::RenderTarget map_scale_target(shell::Gpu& gpu, uint32_t w, uint32_t h) {
    auto& slot = MAP_SCALE_TARGET.slot();
    if (slot && slot->size.w == w && slot->size.h == h) return *slot;
    const shell::RenderTarget made = gpu.create_render_target(w, h, shell::Filter::Linear);
    mem_probe::set_texture("map scale target", bytes_of(w, h));
    if (slot) gpu.delete_render_target(*slot);
    slot = made;
    return made;
}

shell::RenderTarget bent_view_target(shell::Gpu& gpu, uint32_t w, uint32_t h) {
    auto& cache = BENT_VIEW_TARGETS.slot();
    for (const auto& [size, target] : cache)
        if (size.w == w && size.h == h) return target;
    const shell::RenderTarget made = gpu.create_render_target(w, h, shell::Filter::Nearest);
    mem_probe::set_texture("bent view target", bytes_of(w, h));
    if (cache.size() >= BENT_TARGETS) {
        gpu.delete_render_target(cache.front().second);
        cache.erase(cache.begin());
    }
    cache.emplace_back(shell::Size{w, h}, made);
    return made;
}

void draw_sheet_meshes(shell::Gpu& gpu, const std::optional<world_view::Sheet>& sheet, shell::Rect rect,
                       shell::TextureId texture) {
    auto& slot = SHEET_MESHES.slot();
    // Floats compare as values, so a NaN key is cut again every time.
    if (!slot || !(slot->sheet == sheet) || !(slot->rect == rect))
        slot = SheetMeshes{sheet, rect, world_view::sheet_meshes(sheet, rect)};
    for (world_view::Mesh& m : slot->meshes) {
        m.texture = texture;
        sharp::count_draw(texture, uint32_t(m.vertices.size()));
        gpu.draw_mesh(m.vertices, m.indices, texture);
        m.texture.reset();
    }
}

}  // namespace ui::render_cache
