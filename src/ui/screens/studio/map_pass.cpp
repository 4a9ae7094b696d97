// The studio's own drawing of the shown map under the toolkit's output: the
// map layers in the canvas the Map tab laid out, the minimap in the Minimap
// tab's rectangle.
#include <cmath>

#include "authoring/studio/layers/layers.hpp"
#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/gui_host/host.hpp"
#include "ui/screens/studio/canvas/layers.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::studio {

void StudioScreen::draw_map(const Given& given) {
    if (!canvas.canvas_shown && !canvas.minimap_shown) return;
    const ::studio::map::Built* built = map_view.current();
    if (!built || !given.gpu) return;
    shell::Gpu& gpu = *given.gpu;
    const qm::qmm::Scenario& map = built->compiled.scenario;
    const std::optional<shell::TextureId> minimap = canvas.overview.texture_for(gpu, map, built->revision);
    const ::studio::layers::Set layers = map_tab::layer_set(canvas, map_view.shown);
    const canvas::LayerFlags flags{layers.visible("terrain"), layers.visible("objects"), layers.visible("buildings"),
                                   layers.visible("armies")};
    const std::optional<shell::IRect> scissor = gpu.scissor();
    const auto clip_to = [&](float x, float y, float w, float h) {
        gpu.set_scissor(shell::IRect{int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::ceil(w)), int32_t(std::ceil(h))});
    };
    if (canvas.canvas_shown && canvas.rect_valid && canvas.cam.valid) {
        const canvas::Cam& cam = canvas.cam;
        clip_to(cam.x, cam.y, cam.w, cam.h);
        canvas::draw_map_layers(map, built->objects_revision, given.art, cam, minimap, flags, canvas.draw_cache);
    }
    if (canvas.minimap_shown && minimap) {
        const float k = canvas.pixels_per_point;
        const shell::Rect r{canvas.minimap_x * k, canvas.minimap_y * k, canvas.minimap_w * k, canvas.minimap_h * k};
        clip_to(r.x, r.y, r.w, r.h);
        chrome::tex_part({*minimap, map.header.width, map.header.height}, r,
                         {0, 0, float(map.header.width), float(map.header.height)}, chrome::WHITE);
    }
    gpu.set_scissor(scissor);
}

}  // namespace ui::studio
