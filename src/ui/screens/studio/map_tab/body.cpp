// The Map and Minimap tabs' bodies as far as the map drawing needs them: the
// canvas rectangle laid out (the map drawing pass draws under it), the
// camera fitted or centred when asked, the selection's marching ants, and
// the minimap's rectangle.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/clock/clock.hpp"
#include "ui/kit/gui_host/items.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

ImU32 colour_of(shell::Color c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Dashes on the toolkit's draw list: a point t along the line is drawn
// while (t + offset) mod (dash + gap) is below dash.
class ListPainter final : public selection::Painter {
public:
    explicit ListPainter(ImDrawList* list) : list_(list) {}
    void dashed_line(shell::Vec2 a, shell::Vec2 b, float width, float dash, float gap, float offset, shell::Color color) override {
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        const float period = dash + gap;
        if (!(length > 0) || !(period > 0)) return;
        float t = -std::fmod(offset, period);
        for (; t < length; t += period) {
            const float s = std::max(t, 0.0f), e = std::min(t + dash, length);
            if (e <= s) continue;
            list_->AddLine(ImVec2(a.x + dx * s / length, a.y + dy * s / length), ImVec2(a.x + dx * e / length, a.y + dy * e / length),
                           colour_of(color), width);
        }
    }

private:
    ImDrawList* list_;
};

float fit_zoom(float vw, float vh, uint32_t w, uint32_t h) {
    if (w == 0 || h == 0 || !(vw > 0) || !(vh > 0)) return 1;
    return std::clamp(std::min(vw / (float(w) * canvas::CELL_W), vh / (float(h) * canvas::CELL_H)), map_tab::MIN_ZOOM,
                      map_tab::MAX_ZOOM);
}

}  // namespace

void Viewer::map_canvas(const ::studio::map::Built& built) {
    const auto& h = built.compiled.scenario.header;
    gui_host::label(i18n::fill(i18n::tr("Map «{id}»: {width} × {height} cells"),
                               {{"id", built.map}, {"width", h.width}, {"height", h.height}}));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float height = std::max(avail.y, 60.0f), width = std::max(avail.x, 1.0f);
    ImGui::InvisibleButton("studio-map-canvas", ImVec2(width, height));
    const float k = canvas.pixels_per_point > 0 ? canvas.pixels_per_point : 1;
    canvas.canvas_shown = canvas.rect_valid = true;
    canvas.rect_x = at.x, canvas.rect_y = at.y, canvas.rect_w = width, canvas.rect_h = height;
    map_tab::Cam& cam = canvas.cam;
    cam.x = at.x * k, cam.y = at.y * k, cam.w = width * k, cam.h = height * k;
    if (!cam.valid || canvas.fit_request) {
        cam.cx = float(h.width) / 2, cam.cy = float(h.height) / 2;
        cam.zoom = fit_zoom(cam.w, cam.h, h.width, h.height);
        cam.valid = true;
        canvas.fit_request = false;
    }
    if (canvas.centre_request) {
        cam.cx = canvas.centre_request->first, cam.cy = canvas.centre_request->second;
        canvas.centre_request.reset();
    }
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(at, ImVec2(at.x + width, at.y + height), true);
    ListPainter painter(list);
    // Recorded runs hold the ants still: how many frames a run's waits took
    // would otherwise move them between two recordings.
    const double seconds = ui::clock::is_fixed() ? 0.0 : ui::clock::now();
    selection::draw_ants(painter, cam, canvas.outline, k, seconds);
    list->PopClipRect();
}

void Viewer::minimap(const ::studio::map::Built& built) {
    const auto& h = built.compiled.scenario.header;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    if (h.width == 0 || h.height == 0 || avail.x < 1 || avail.y < 1) return;
    // The map's own proportions (cells 32 by 22), as large as the tab allows.
    const float aspect = float(h.width) * canvas::CELL_W / (float(h.height) * canvas::CELL_H);
    float w = avail.x, hh = avail.x / aspect;
    if (hh > avail.y) hh = avail.y, w = avail.y * aspect;
    ImGui::Dummy(ImVec2(w, hh));
    canvas.minimap_shown = true;
    canvas.minimap_x = at.x, canvas.minimap_y = at.y, canvas.minimap_w = w, canvas.minimap_h = hh;
}

}  // namespace ui::studio
