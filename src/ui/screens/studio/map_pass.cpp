// The studio's own drawing of the shown map under the toolkit's output: the
// ground renderer brought up to the map's terrain, the minimap with the
// view's outline in the Minimap tab's rectangle, and the map layers with
// their editing marks in the canvas the Map tab laid out.
#include <cmath>

#include "authoring/studio/layers/layers.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"
#include "ui/screens/studio/canvas/layers.hpp"
#include "ui/screens/studio/map_pass/overlays.hpp"
#include "ui/screens/studio/map_pass/refresh.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::studio {

namespace {

// Brings the renderer's cells up to the map's terrain, as decided.
void refresh_ground(map_tab::Canvas& canvas, const ::studio::map::Built& built, terrain::TerrainLayer& layer,
                    shell::Gpu& gpu, Instant now) {
    const qm::qmm::Scenario& map = built.compiled.scenario;
    const uint32_t w = map.header.width, h = map.header.height;
    map_pass::RefreshIn in;
    in.full_request = canvas.redraw_request;
    in.terrain_moved = built.revision != canvas.terrain_seen || !canvas.changed_cells.empty();
    in.painting = canvas.stroke_open;
    in.timer = canvas.last_patch;
    in.now = now;
    std::optional<map_pass::Held> held;
    const terrain::CellTextures& slot = layer.cell_slot();
    if (slot.textures && slot.key.mode == terrain::Keying::Content)
        held = map_pass::Held{slot.key.codes, slot.key.w, slot.key.h};
    const map_pass::Refresh r = map_pass::decide(in, held, map.terrain, w, h);
    if (in.terrain_moved) canvas.terrain_seen = built.revision;
    if (!r.patch.empty()) layer.patch_codes(gpu, map.terrain, w, h, r.patch);
    if (r.invalidate) layer.invalidate_cells(gpu);
    canvas.last_patch = r.timer;
    canvas.redraw_request = false;
    canvas.changed_cells.clear();
}

}  // namespace

void StudioScreen::draw_map(const Given& given) {
    const ::studio::map::Built* built = map_view.current();
    if (!built || !given.gpu) return;
    shell::Gpu& gpu = *given.gpu;
    if (given.art)
        if (auto& layer = given.art->terrain_layer()) refresh_ground(canvas, *built, *layer, gpu, clock());
    if (!canvas.canvas_shown && !canvas.minimap_shown) return;
    const qm::qmm::Scenario& map = built->compiled.scenario;
    const std::optional<shell::TextureId> minimap = canvas.overview.texture_for(gpu, map, built->revision);
    const ::studio::layers::Set layers = map_tab::layer_set(canvas, map_view.shown);
    const canvas::LayerFlags flags{layers.visible("terrain"), layers.visible("objects"), layers.visible("buildings"),
                                   layers.visible("armies")};
    const std::optional<shell::IRect> scissor = gpu.scissor();
    const auto clip_to = [&](float x, float y, float w, float h) {
        gpu.set_scissor(
            shell::IRect{int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::ceil(w)), int32_t(std::ceil(h))});
    };
    const canvas::Cam& cam = canvas.cam;
    if (canvas.minimap_shown && minimap) {
        const float k = canvas.pixels_per_point;
        const shell::Rect r{canvas.minimap_x * k, canvas.minimap_y * k, canvas.minimap_w * k, canvas.minimap_h * k};
        clip_to(r.x, r.y, r.w, r.h);
        chrome::tex_part({*minimap, map.header.width, map.header.height}, r,
                         {0, 0, float(map.header.width), float(map.header.height)}, chrome::WHITE);
        if (cam.valid && map.header.width > 0 && map.header.height > 0) {
            const float cw = canvas::CELL_W * cam.zoom, ch = canvas::CELL_H * cam.zoom;
            const float left = cam.cx - (cam.w / 2) / cw, right = cam.cx + (cam.w / 2) / cw;
            const float top = cam.cy - (cam.h / 2) / ch, bottom = cam.cy + (cam.h / 2) / ch;
            const float sx = r.w / float(map.header.width), sy = r.h / float(map.header.height);
            const float x0 = std::max(left, 0.0f), y0 = std::max(top, 0.0f);
            if (right > x0 && bottom > y0)
                chrome::outline({r.x + sx * x0, r.y + sy * y0, sx * (right - x0), sy * (bottom - y0)}, 2,
                                {79.0f / 255, 142.0f / 255, 220.0f / 255, 1});
        }
        gpu.set_scissor(std::nullopt);
    }
    if (canvas.canvas_shown && canvas.rect_valid && cam.valid) {
        clip_to(cam.x, cam.y, cam.w, cam.h);
        canvas::draw_map_layers(map, built->objects_revision, given.art, cam, minimap, flags, canvas.draw_cache);
        const pack::map::MapFile* record = nullptr;
        if (workspace.last_good)
            if (const auto it = workspace.last_good->maps.find(built->map);
                it != workspace.last_good->maps.end() && it->second.map)
                record = &*it->second.map;
        map_pass::draw_overlays({canvas, *built, record, layers, selection, canvas.pixels_per_point});
        gpu.set_scissor(std::nullopt);
    }
    gpu.set_scissor(scissor);
}

}  // namespace ui::studio
