#include "ui/screens/studio/map_tab/frame.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>

#include "authoring/studio/brush/stroke.hpp"
#include "authoring/studio/region/region.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/map_tab/input.hpp"
#include "ui/screens/studio/map_tab/strip.hpp"
#include "ui/screens/studio/rows/rows.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio::map_tab {

namespace {

ImU32 colour_of(shell::Color c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Dashes on the toolkit's draw list: a point t along the line is drawn
// while (t + offset) mod (dash + gap) is below dash.
class ListPainter final : public selection::Painter {
public:
    explicit ListPainter(ImDrawList* list) : list_(list) {}
    void dashed_line(shell::Vec2 a, shell::Vec2 b, float width, float dash, float gap, float offset,
                     shell::Color color) override {
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        const float period = dash + gap;
        if (!(length > 0) || !(period > 0)) return;
        for (float t = -std::fmod(offset, period); t < length; t += period) {
            const float s = std::max(t, 0.0f), e = std::min(t + dash, length);
            if (e <= s) continue;
            list_->AddLine(ImVec2(a.x + dx * s / length, a.y + dy * s / length),
                           ImVec2(a.x + dx * e / length, a.y + dy * e / length), colour_of(color), width);
        }
    }

private:
    ImDrawList* list_;
};

// The toolkit's canvas response as the input record reads it.
Input read_input(Canvas& c, bool hovered) {
    Input in;
    const ImGuiIO& io = ImGui::GetIO();
    const bool active = ImGui::IsItemActive();
    in.hovered = hovered;
    if (hovered || active) in.hover = Point{io.MousePos.x, io.MousePos.y};
    if (!hovered && !active) in.hover.reset();
    in.primary = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    in.secondary = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    in.middle = ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    in.ctrl = io.KeyCtrl, in.shift = io.KeyShift, in.alt = io.KeyAlt;
    in.space = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Space));
    in.delta = {io.MouseDelta.x, io.MouseDelta.y};
    // The input layer's wheel too: a touchpad's two-finger slide arrives there.
    in.wheel = wheel_of(io.MouseWheel + frame_input::synthetic_wheel());
    int button = -1;
    for (int b = 0; b < 3; ++b)
        if (ImGui::IsMouseDown(b) || ImGui::IsMouseReleased(b)) {
            button = b;
            break;
        }
    if (active && button >= 0) {
        in.interact = in.origin = Point{io.MouseClickedPos[button].x, io.MouseClickedPos[button].y};
        const bool dragging = ImGui::IsMouseDragging(button);
        if (dragging && !c.toolkit_dragging) in.drag_started = true;
        if (dragging) in.dragged = true;
        c.toolkit_dragging = c.toolkit_dragging || dragging;
    }
    if (ImGui::IsItemDeactivated()) {
        if (c.toolkit_dragging) in.drag_stopped = true;
        else if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) in.clicked = true;
        else if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) in.secondary_click = true;
        c.toolkit_dragging = false;
    }
    return in;
}

void overlays(Viewer& v, ImDrawList* list, const ::studio::map::Built& built) {
    Canvas& c = v.canvas;
    const float k = c.pixels_per_point > 0 ? c.pixels_per_point : 1;
    ListPainter painter(list);
    // Recorded runs hold the ants still: how many frames a run's waits took
    // would otherwise move them between two recordings.
    const double seconds = ui::clock::is_fixed() ? 0.0 : ui::clock::now();
    const uint32_t w = built.compiled.scenario.header.width, h = built.compiled.scenario.header.height;
    if (!c.preview) {
        selection::draw_ants(painter, c.cam, c.outline, k, seconds);
    } else {
        const Shape shape{Shape::Rect{c.preview->from, c.preview->to}};
        if (auto made = selection::shape_mask(v.workspace, *v.map_view.shown, w, h, shape)) {
            ::studio::select::Mask result = c.selection ? *c.selection : ::studio::select::Mask::empty(w, h);
            result.combine(made.value(), mode_of(ImGui::GetIO().KeyShift, ImGui::GetIO().KeyAlt, c.selection_mode));
            selection::draw_ants(painter, c.cam, result.outline(), k, seconds);
        }
    }
    if (c.lasso.size() >= 2) {
        std::vector<ImVec2> points;
        for (const auto& [x, y] : c.lasso) {
            const auto [sx, sy] = c.cam.screen_of(x, y);
            points.emplace_back(sx / k, sy / k);
        }
        list->AddPolyline(points.data(), int(points.size()), IM_COL32(244, 244, 244, 255), 0, 1.5f);
    }
}

bool site_holds(const pack_tools::reach::Site& s, int32_t x, int32_t y) {
    if (const auto* cell = std::get_if<pack_tools::reach::Cell>(&s.place)) return (*cell)[0] == x && (*cell)[1] == y;
    const auto& a = std::get<pack_tools::reach::Area>(s.place);
    return x >= a[0] && y >= a[1] && int64_t(x) < int64_t(a[0]) + a[2] && int64_t(y) < int64_t(a[1]) + a[3];
}

std::string tooltip_of(Viewer& v, const ::studio::map::Built& built) {
    Canvas& c = v.canvas;
    c.hover_status.reset();
    if (!c.hover_inside) return {};
    const auto code = built.compiled.scenario.terrain_at(uint32_t(c.hover_x), uint32_t(c.hover_y));
    std::optional<::studio::map::Selection> under;
    if (v.built_package && v.map_view.shown)
        if (const auto it = v.built_package->maps.find(*v.map_view.shown);
            it != v.built_package->maps.end() && it->second.map) {
            const auto stack = stack_at(built.compiled, *it->second.map, c.hover_x, c.hover_y);
            if (!stack.empty()) under = stack.front();
        }
    c.hover_status = std::pair{code ? terrain_title(*code) : std::string(), under ? sel_name(*under) : std::string()};
    std::vector<std::string> lines;
    if (under)
        for (const ::studio::map::Mark& m : c.marks)
            if (m.target == *under)
                lines.push_back(
                    std::string(m.level == pack::diag::Severity::Error ? i18n::tr("Error") : i18n::tr("Warning")) +
                    ": " + m.message);
    if (c.reach)
        for (const pack_tools::reach::Site& s : c.unreached)
            if (site_holds(s, c.hover_x, c.hover_y))
                lines.push_back(i18n::fill(i18n::tr("Cannot be reached on foot: {what}"), {{"what", s.label}}));
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

}  // namespace

PackageRead package_read(const Viewer& v) {
    if (v.built_package) return PackageRead::Read;
    return v.read_failed ? PackageRead::Failed : PackageRead::Reading;
}

std::string_view unread_message(PackageRead read) {
    return read == PackageRead::Failed ? i18n::tr("The package could not be read: see Output.")
                                       : i18n::tr("Reading the package...");
}

std::string_view no_map_message(PackageRead read, bool build_failed, bool has_map) {
    if (read != PackageRead::Read) return unread_message(read);
    if (build_failed) return i18n::tr("The map does not compile: see Problems.");
    if (!has_map) return i18n::tr("No map in the package.");
    return i18n::tr("Compiling the map...");
}

float canvas_height(float available, float line_height) { return std::max(available - (line_height + 6), 60.0f); }

bool command_enabled(std::string_view id, const Canvas& c) {
    if (id == "select-all" || id == "invert") return true;
    if (id == "paste") return c.clip.has_value();
    return c.selection.has_value();
}

std::string selection_count(const Canvas& c) {
    if (!c.selection) return std::string(i18n::tr("No selection"));
    return i18n::fill(i18n::tr("{n} cells"), {{"n", c.selection->count()}});
}

void dispatch(Viewer& v, std::string_view id) {
    Canvas& c = v.canvas;
    const ::studio::layers::Set layers = v.layer_set();
    const std::optional<std::string>& map = v.map_view.shown;
    if (id == "cut") {
        if (selection::cut(v.workspace, v.map_view, c, map, layers, v.log)) v.build_request = true;
    } else if (id == "copy") {
        selection::copy(v.workspace, c, map, layers, v.log);
    } else if (id == "paste") {
        selection::arm_paste(c, v.log);
    } else if (id == "invert") {
        selection::invert(v.map_view, c);
    } else if (id == "delete") {
        if (selection::erase(v.workspace, v.map_view, c, map, layers, v.log)) v.build_request = true;
    } else if (id == "deselect") {
        selection::set_selection(c, std::nullopt);
    } else if (id == "select-all") {
        if (const ::studio::map::Built* built = v.map_view.current())
            selection::set_selection(c, ::studio::select::Mask::all(built->compiled.scenario.header.width,
                                                                    built->compiled.scenario.header.height));
    } else if (id == "save-stamp") {
        if (!c.selection) selection::say(v.log, "Select cells first: M, L or W");
        else c.save_stamp_open = true;
    }
}

void answer_burn(Viewer& v, std::optional<bool> answer) {
    if (!answer) return;
    v.canvas.burn_open = false;
    if (*answer) v.run(Act{Act::Burn{}});
}

void take_staging(Canvas& c) {
    if (auto shape = platform::env_text("MORVEK_SCENE_STUDIO_SELECT"); shape && !shape->empty())
        c.selection_request = shape;
    if (auto name = platform::env_text("MORVEK_SCENE_STUDIO_STAMP"); name && !name->empty()) c.stamp_request = name;
    if (auto cursor = platform::env_text("MORVEK_SCENE_STUDIO_CURSOR")) {
        const size_t comma = cursor->find(',');
        int64_t x = 0, y = 0;
        const char* text = cursor->c_str();
        if (comma != std::string::npos && std::from_chars(text, text + comma, x).ec == std::errc() &&
            std::from_chars(text + comma + 1, text + cursor->size(), y).ec == std::errc())
            c.cursor_override = Cell{x, y};
        else std::fprintf(stderr, "MORVEK_SCENE_STUDIO_CURSOR=%s is not x,y: left out\n", cursor->c_str());
    }
}

void stage(Viewer& v) {
    Canvas& c = v.canvas;
    const ::studio::map::Built* built = v.map_view.current();
    if (!built || !v.map_view.shown) return;
    const std::string map = *v.map_view.shown;
    const uint32_t w = built->compiled.scenario.header.width, h = built->compiled.scenario.header.height;
    if (std::optional<std::string> request = std::move(c.selection_request)) {
        c.selection_request.reset();
        const Cell mid{int64_t(w / 2), int64_t(h / 2)};
        const ::studio::geometry::CellRect r =
            ::studio::geometry::CellRect::spanning(mid.first - 9, mid.second - 6, mid.first + 9, mid.second + 6);
        if (*request == "rect") {
            c.tool = MARQUEE;
            selection::set_selection(c, ::studio::select::Mask::of_rect(w, h, r));
        } else if (*request == "wand") {
            c.tool = WAND;
            c.contiguous = true;
            if (const auto at = v.workspace.open_terrain(map)) {
                const auto& grid = v.workspace.terrains[at.value()].grid;
                const Cell start = c.cursor_override.value_or(mid);
                selection::set_selection(c, ::studio::select::Mask::of_wand(grid.codes, grid.width, grid.height,
                                                                            start.first, start.second, true));
            }
        } else if (*request == "lasso") {
            c.tool = LASSO;
            std::vector<::studio::select::Point> points;
            for (int i = 0; i < 28; ++i) {
                const double t = 2 * 3.14159265358979323846 * i / 28;
                points.push_back(
                    {mid.first + 0.5 + 15 * std::cos(t) + 3 * std::sin(3 * t), mid.second + 0.5 + 9 * std::sin(t)});
            }
            selection::set_selection(c, ::studio::select::Mask::of_polygon(w, h, points));
        } else if (*request == "paint") {
            c.tool = BRUSH;
            c.only_in_selection = true;
            selection::set_selection(c, ::studio::select::Mask::of_rect(w, h, r));
            std::vector<Cell> cells = ::studio::brush::stroke(mid.first - 14, mid.second - 3, mid.first + 14,
                                                              mid.second + 3, c.brush_size, c.round_brush);
            if (c.selection) cells = ::studio::select::keep_inside(cells, &*c.selection);
            if (auto e = v.workspace.paint(map, cells, 14)) {
                v.log.push_back(*e);
            } else {
                c.stroke_painted = true;
                v.build_request = true;
            }
            v.workspace.paint_end();
            selection::repaint_terrain(v.workspace, v.map_view, map, cells);
        } else if (*request == "float") {
            c.tool = MARQUEE;
            selection::set_selection(c, ::studio::select::Mask::of_rect(w, h, r));
            if (c.selection) {
                auto clip = ::studio::region::copy_selection(v.workspace, map, *c.selection,
                                                             selection::target_of(v.layer_set()));
                if (!clip) {
                    v.log.push_back(clip.error());
                } else {
                    c.clip = std::move(clip).value();
                    const Cell origin = selection::origin_of(*c.selection);
                    c.anchor_x = origin.first, c.anchor_y = origin.second;
                    c.paste_armed = true;
                    if (!c.cursor_override) c.cursor_override = Cell{mid.first + 14, mid.second + 2};
                }
            }
        } else {
            v.log.push_back("no selection \"" + *request + "\": rect, lasso, wand, paint or float");
        }
    }
    if (std::optional<std::string> name = std::move(c.stamp_request)) {
        c.stamp_request.reset();
        selection::save_stamp(v.workspace, c, v.map_view.shown, v.layer_set(), *name, v.log);
    }
}

void frame(Viewer& v) {
    Canvas& c = v.canvas;
    // 1, 2. The strip, then the command it gave.
    std::optional<std::string> command;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
    ImGui::BeginGroup();
    tool_strip(v, command);
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    if (command) dispatch(v, *command);

    // 3. The burn question.
    std::optional<bool> burn;
    if (c.burn_open) {
        const std::string title = std::string(i18n::tr("Burn everything?")) + "###studio-burn";
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        if (ImGui::Begin(title.c_str(), nullptr,
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings))
            rows::burn_confirmation(burn);
        ImGui::End();
    }

    // 4. A banner for every file that does not parse.
    for (const ::studio::Stale& s : v.workspace.stale) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->ChannelsSplit(2);
        list->ChannelsSetCurrent(1);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(at.x + 4, at.y + 4));
        ImGui::PushTextWrapPos(ImGui::GetContentRegionMax().x - 4);
        gui_host::label_colored(s.banner(), theme::rgb(32, 24, 8));
        ImGui::PopTextWrapPos();
        const ImVec2 end = ImGui::GetItemRectMax();
        list->ChannelsSetCurrent(0);
        list->AddRectFilled(at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, end.y + 4), IM_COL32(232, 176, 79, 255),
                            3);
        list->ChannelsMerge();
        ImGui::SetCursorScreenPos(ImVec2(at.x, end.y + 4));
        ImGui::Dummy(ImVec2(0, 0));
    }

    // 5. The canvas.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float width = std::max(avail.x, 1.0f), height = canvas_height(avail.y, ImGui::GetTextLineHeight());
    ImGui::InvisibleButton("studio-map-canvas", ImVec2(width, height),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    const bool hovered = ImGui::IsItemHovered();
    c.canvas_shown = c.rect_valid = true;
    c.rect_x = at.x, c.rect_y = at.y, c.rect_w = width, c.rect_h = height;
    c.pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1;
    Input in = read_input(c, hovered);

    // 8. The staging requests of scripted pictures.
    if (v.map_view.current() && v.map_view.shown) stage(v);

    Results out;
    std::string tip;
    if (const ::studio::map::Built* built = v.map_view.current()) {
        // 9, 10.
        canvas_input(v, in, {at.x, at.y, width, height}, out);
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->PushClipRect(at, ImVec2(at.x + width, at.y + height), true);
        if (const ::studio::map::Built* now = v.map_view.current()) overlays(v, list, *now);
        list->PopClipRect();
        if (const ::studio::map::Built* now = v.map_view.current()) tip = tooltip_of(v, *now);
        (void)built;
    } else {
        // 11.
        const bool has_map = v.built_package && !v.built_package->maps.empty();
        const std::string_view text = no_map_message(package_read(v), v.build_failed, has_map);
        // Labels, so the words are the page's own text; each line centred on
        // the canvas (a narrow tab wraps the message).
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::PushFont(theme::font_at(16));
        std::vector<std::string> lines;
        for (std::string_view rest = text; !rest.empty();) {
            size_t cut = rest.size();
            while (ImGui::CalcTextSize(rest.data(), rest.data() + cut).x > width - 32 && cut > 0) {
                const size_t space = rest.substr(0, cut).rfind(' ');
                if (space == std::string_view::npos || space == 0) break;
                cut = space;
            }
            lines.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(std::min(rest.size(), cut + (cut < rest.size() ? 1 : 0)));
        }
        const float line_h = ImGui::GetTextLineHeightWithSpacing();
        float y = at.y + (height - line_h * float(lines.size())) / 2;
        for (const std::string& line : lines) {
            const ImVec2 size = ImGui::CalcTextSize(line.data(), line.data() + line.size());
            ImGui::SetCursorScreenPos(ImVec2(at.x + std::max((width - size.x) / 2, 0.0f), y));
            gui_host::label_colored(line, theme::rgb(176, 176, 176));
            y += line_h;
        }
        ImGui::PopFont();
        ImGui::SetCursorScreenPos(after);
        c.hover_inside = false;
        c.hover_status.reset();
    }

    // 12. Moves shown before their build.
    for (const Deferred& d : out.moves) v.map_view.patch_objects(d.before, d.after, d.edits);
    // 13. Painted cells shown at once.
    if (!out.painted.empty())
        if (::studio::map::Built* built = v.map_view.current()) {
            auto& scenario = built->compiled.scenario;
            const uint32_t w = scenario.header.width;
            for (const Painted& p : out.painted) {
                const uint64_t i = uint64_t(p.y) * w + p.x;
                if (p.x < w && i < scenario.terrain.size()) scenario.terrain[i] = p.code;
            }
            v.map_view.touch_terrain();
        }
    // 14. The placement.
    if (out.place) place_at(v, *out.place);
    // 15. The deferred action, on its layer.
    if (out.act) {
        const ::studio::layers::Set layers = v.layer_set();
        std::string_view needs;
        if (std::holds_alternative<Act::Hill>(out.act->what) || std::holds_alternative<Act::Forest>(out.act->what) ||
            std::holds_alternative<Act::Erase>(out.act->what))
            needs = "objects";
        else if (std::holds_alternative<Act::DeleteBuilding>(out.act->what)) needs = "buildings";
        else if (std::holds_alternative<Act::Fill>(out.act->what)) needs = "terrain";
        if (!needs.empty() && !layers.pickable(needs))
            selection::say(v.log, "The layer is hidden or locked: nothing is changed");
        else v.run(*out.act);
    }
    // 16. The eyedropper's code becomes the brush's.
    if (out.eyedropper) c.choose(Pick{Pick::Terrain{*out.eyedropper}});
    // 17.
    if (out.to_select) c.tool = SELECT;
    answer_burn(v, burn);
    // 18.
    if (out.sel == Results::Sel::Clear) v.selection.reset();
    else if (out.sel == Results::Sel::Select && out.chosen) v.select(*out.chosen);
    // 19.
    if (!tip.empty() && hovered) gui_host::tooltip(tip);
}

}  // namespace ui::studio::map_tab
