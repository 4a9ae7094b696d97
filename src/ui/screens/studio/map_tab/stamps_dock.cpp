#include "ui/screens/studio/map_tab/stamps_dock.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::map_tab {

float stamp_cell_size(uint32_t width, uint32_t height) {
    return std::clamp(120.0f / float(std::max({width, height, 1u})), 1.0f, 6.0f);
}

pack::terrain::Rgb stamp_colour(uint8_t code) {
    const auto& k = pack::terrain::KINDS[std::min<uint8_t>(code, 15)];
    return {k.red, k.green, k.blue};
}

void choose_stamp(Canvas& canvas, const ::studio::region::Stamp& stamp) {
    canvas.clip = stamp.clip;
    canvas.paste_is_stamp = true;
    canvas.anchor_x = canvas.anchor_y = 0;
    canvas.paste_armed = true;
    canvas.one_shot = false;
    canvas.tool = STAMP;
}

namespace {

// Runs of one code along a row are one rectangle: the same picture for far
// fewer rectangles on a wide stamp.
void draw_stamp_picture(const ::studio::region::Clip& clip) {
    const float s = stamp_cell_size(clip.width, clip.height);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(s * float(clip.width), s * float(clip.height));
    ImGui::Dummy(size);
    if (!ImGui::IsItemVisible() || clip.codes.size() != size_t(clip.width) * clip.height) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (uint32_t y = 0; y < clip.height; ++y) {
        const uint8_t* row = clip.codes.data() + size_t(y) * clip.width;
        for (uint32_t x = 0; x < clip.width;) {
            uint32_t end = x + 1;
            while (end < clip.width && std::min<uint8_t>(row[end], 15) == std::min<uint8_t>(row[x], 15)) ++end;
            const auto c = stamp_colour(row[x]);
            list->AddRectFilled(ImVec2(at.x + s * float(x), at.y + s * float(y)),
                                ImVec2(at.x + s * float(end), at.y + s * float(y + 1)),
                                IM_COL32(c[0], c[1], c[2], 255));
            x = end;
        }
    }
}

}  // namespace

}  // namespace ui::studio::map_tab

namespace ui::studio {

void Viewer::stamps_dock() {
    if (!canvas.stamps) {
        auto listed = ::studio::region::list_stamps(workspace.root);
        if (!listed.empty()) canvas.stamps = std::move(listed);
    }
    static const std::vector<::studio::region::Stamp> none;
    const std::vector<::studio::region::Stamp>& shown = canvas.stamps ? *canvas.stamps : none;
    gui_host::label_wrapped(i18n::tr("Select cells, then Ctrl+Alt+S saves them: the stamps of this package"),
                            theme::TEXT);
    if (shown.empty()) {
        gui_host::label(i18n::tr("No stamps yet."));
        return;
    }
    const ::studio::region::Stamp* chosen = nullptr;
    ImGui::BeginChild("studio-stamps", ImVec2(0, 0));
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& stamp = shown[i];
        ImGui::PushID(int(i));
        // The name, size and button stacked beside the picture: the dock is
        // often narrower than the four side by side.
        map_tab::draw_stamp_picture(stamp.clip);
        ImGui::SameLine();
        ImGui::BeginGroup();
        gui_host::label(stamp.name);
        gui_host::label(std::to_string(stamp.clip.width) + "×" + std::to_string(stamp.clip.height));
        if (gui_host::button(i18n::tr("Paste"))) chosen = &stamp;
        ImGui::EndGroup();
        ImGui::PopID();
        gui_host::space(6);
    }
    ImGui::EndChild();
    // Chosen after the list is drawn: the stored list is not touched while
    // it is walked.
    if (chosen) {
        map_tab::choose_stamp(canvas, *chosen);
        stamp_chosen = true;
    }
}

}  // namespace ui::studio
