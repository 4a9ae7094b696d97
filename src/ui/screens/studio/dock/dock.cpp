#include "ui/screens/studio/dock/dock.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace ui::studio::dock {

namespace {

using workspaces::Layout;
using workspaces::Node;
using workspaces::Path;
using workspaces::Rect;
using workspaces::Zone;

constexpr const char* PAYLOAD = "studio-tab";

// What this frame's input asks of the tree; applied once it is drawn.
struct Pending {
    enum Kind : uint8_t { Nothing, Move, Close, Fraction } kind = Nothing;
    Tab tab = Tab::Map;
    Path path;
    Zone zone = Zone::Centre;
    float fraction = 0;
};

struct Leaf {
    Path path;
    Rect rect;
};

struct Pass {
    const std::function<std::string(Tab)>& title;
    const std::function<void(Tab)>& body;
    Pending pending;
    std::vector<Leaf> leaves;
    bool changed = false;
};

std::string path_id(const char* what, const Path& path) {
    std::string s(what);
    for (uint8_t k : path) s += char('0' + k);
    return s;
}

ImVec2 min_of(const Rect& r) { return ImVec2(r.x, r.y); }
ImVec2 max_of(const Rect& r) { return ImVec2(r.x + r.w, r.y + r.h); }

void tab_row(Node& n, Pass& pass) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImVec2 row_min = ImGui::GetCursorScreenPos();
    // A tab that would pass the leaf's right edge starts a row of its own:
    // a narrow dock keeps every tab inside it.
    const float room = ImGui::GetWindowWidth() - 8;
    std::vector<bool> breaks(n.tabs.size(), false);
    float x = 0;
    size_t rows = 1;
    for (size_t i = 0; i < n.tabs.size(); ++i) {
        const float w = ImGui::CalcTextSize(pass.title(n.tabs[i]).c_str()).x + 2 * st.FramePadding.x +
                        (i == n.active ? 2 + ImGui::GetFrameHeight() : 0);
        if (i > 0 && x + 2 + w > room) {
            breaks[i] = true;
            ++rows;
            x = w;
        } else {
            x += (i > 0 ? 2 : 0) + w;
        }
    }
    const float row_h = ImGui::GetFrameHeight() + 4 + float(rows - 1) * (ImGui::GetFrameHeight() + st.ItemSpacing.y);
    ImGui::GetWindowDrawList()->AddRectFilled(row_min, ImVec2(row_min.x + ImGui::GetWindowWidth(), row_min.y + row_h),
                                              ImGui::GetColorU32(ImGuiCol_TitleBg));
    ImGui::SetCursorScreenPos(ImVec2(row_min.x + 4, row_min.y + 2));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, st.ItemSpacing.y));
    for (size_t i = 0; i < n.tabs.size(); ++i) {
        const Tab tab = n.tabs[i];
        const bool shown = i == n.active;
        if (breaks[i]) ImGui::SetCursorScreenPos(ImVec2(row_min.x + 4, ImGui::GetCursorScreenPos().y));
        else if (i > 0) ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(shown ? ImGuiCol_TabActive : ImGuiCol_Tab));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(shown ? ImGuiCol_Text : ImGuiCol_TextDisabled));
        const std::string label = pass.title(tab) + "##tab-" + std::string(stored_name(tab));
        if (gui_host::button(label)) {
            if (n.active != i) pass.changed = true;
            n.active = uint32_t(i);
        }
        ImGui::PopStyleColor(2);
        if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_None)) {
            const uint8_t payload = uint8_t(tab);
            ImGui::SetDragDropPayload(PAYLOAD, &payload, 1);
            gui_host::label(pass.title(tab));
            ImGui::EndDragDropSource();
        }
        if (shown) {
            ImGui::SameLine();
            const std::string cross = icons::text(icons::CROSS) + "##close-" + std::string(stored_name(tab));
            ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
            if (gui_host::button(cross, ImGui::GetFrameHeight(), 0)) {
                pass.pending = Pending{Pending::Close, tab, {}, Zone::Centre, 0};
            }
            ImGui::PopStyleColor();
            gui_host::tooltip(i18n::tr("Close the tab"));
        }
    }
    ImGui::PopStyleVar();
    ImGui::SetCursorScreenPos(ImVec2(row_min.x, row_min.y + row_h));
}

void draw(Node& n, const Path& path, const Rect& r, Pass& pass);

void draw_leaf(Node& n, const Path& path, const Rect& r, Pass& pass) {
    pass.leaves.push_back({path, r});
    if (r.w < 1 || r.h < 1) return;
    ImGui::SetCursorScreenPos(min_of(r));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const std::string id = path_id("leaf-", path);
    ImGui::BeginChild(id.c_str(), ImVec2(r.w, r.h), true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    if (n.tabs.empty()) {
        ImGui::SetCursorPos(ImVec2(10, 10));
        gui_host::label_wrapped(i18n::tr("No tab here: Reset layout in the settings brings them back."), theme::WEAK);
    } else {
        tab_row(n, pass);
        const Tab shown = n.tabs[std::min<size_t>(n.active, n.tabs.size() - 1)];
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 6));
        ImGui::BeginChild("body", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
        pass.body(shown);
        ImGui::EndChild();
        ImGui::PopStyleVar();
    }
    ImGui::EndChild();
}

void draw_split(Node& n, const Path& path, const Rect& r, Pass& pass) {
    const auto [a, b] = halves(n, r);
    Path first = path, second = path;
    first.push_back(0);
    second.push_back(1);
    draw(n.kids[0], first, a, pass);
    draw(n.kids[1], second, b, pass);
    const bool across = n.split == workspaces::Split::Horizontal;
    const Rect gap = across ? Rect{a.x + a.w, r.y, GAP, r.h} : Rect{r.x, a.y + a.h, r.w, GAP};
    if (gap.w < 1 || gap.h < 1) return;
    ImGui::SetCursorScreenPos(min_of(gap));
    ImGui::InvisibleButton(path_id("split-", path).c_str(), ImVec2(gap.w, gap.h));
    const bool active = ImGui::IsItemActive();
    if (active || ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(across ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
        ImGui::GetWindowDrawList()->AddRectFilled(min_of(gap), max_of(gap),
                                                  ImGui::GetColorU32(active ? ImGuiCol_SeparatorActive
                                                                            : ImGuiCol_SeparatorHovered));
    }
    if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f)) {
        const ImVec2 m = ImGui::GetIO().MousePos;
        const float extent = (across ? r.w : r.h) - GAP;
        if (extent > 0) {
            const float f = ((across ? m.x - r.x : m.y - r.y) - GAP / 2) / extent;
            pass.pending = Pending{Pending::Fraction, Tab::Map, path, Zone::Centre, f};
        }
    }
}

void draw(Node& n, const Path& path, const Rect& r, Pass& pass) {
    n.rect = r;
    if (n.leaf()) draw_leaf(n, path, r, pass);
    else draw_split(n, path, r, pass);
}

void drop_targets(Pass& pass) {
    const ImGuiPayload* dragged = ImGui::GetDragDropPayload();
    if (!dragged || !dragged->IsDataType(PAYLOAD)) return;
    for (const Leaf& l : pass.leaves) {
        if (l.rect.w < 1 || l.rect.h < 1) continue;
        const ImRect bb(min_of(l.rect), max_of(l.rect));
        if (!ImGui::BeginDragDropTargetCustom(bb, ImGui::GetID(path_id("drop-", l.path).c_str()))) continue;
        const ImGuiPayload* p = ImGui::AcceptDragDropPayload(PAYLOAD, ImGuiDragDropFlags_AcceptBeforeDelivery |
                                                                          ImGuiDragDropFlags_AcceptNoDrawDefaultRect);
        if (p && p->DataSize == 1) {
            const ImVec2 m = ImGui::GetIO().MousePos;
            const Zone zone = zone_at(l.rect, m.x, m.y);
            Rect shade = l.rect;
            if (zone == Zone::Left || zone == Zone::Right) shade.w /= 2;
            if (zone == Zone::Right) shade.x += shade.w;
            if (zone == Zone::Top || zone == Zone::Bottom) shade.h /= 2;
            if (zone == Zone::Bottom) shade.y += shade.h;
            ImVec4 accent = ImGui::GetStyleColorVec4(ImGuiCol_NavHighlight);
            accent.w = 0.35f;
            ImGui::GetForegroundDrawList()->AddRectFilled(min_of(shade), max_of(shade), ImGui::GetColorU32(accent));
            if (p->IsDelivery()) {
                const Tab tab = Tab(*static_cast<const uint8_t*>(p->Data));
                pass.pending = Pending{Pending::Move, tab, l.path, zone, 0};
            }
        }
        ImGui::EndDragDropTarget();
    }
}

}  // namespace

Zone zone_at(const Rect& pane, float x, float y) {
    if (pane.w <= 0 || pane.h <= 0) return Zone::Centre;
    const float rx = (x - pane.x) / pane.w, ry = (y - pane.y) / pane.h;
    const std::pair<float, Zone> edges[] = {
        {rx, Zone::Left}, {1 - rx, Zone::Right}, {ry, Zone::Top}, {1 - ry, Zone::Bottom}};
    const auto* nearest = std::min_element(std::begin(edges), std::end(edges),
                                           [](const auto& a, const auto& b) { return a.first < b.first; });
    return nearest->first < 0.25f ? nearest->second : Zone::Centre;
}

std::pair<Rect, Rect> halves(const Node& split, const Rect& r) {
    if (split.split == workspaces::Split::Horizontal) {
        const float avail = std::max(r.w - GAP, 0.0f);
        const float w = std::floor(avail * split.fraction);
        return {Rect{r.x, r.y, w, r.h}, Rect{r.x + w + GAP, r.y, avail - w, r.h}};
    }
    const float avail = std::max(r.h - GAP, 0.0f);
    const float h = std::floor(avail * split.fraction);
    return {Rect{r.x, r.y, r.w, h}, Rect{r.x, r.y + h + GAP, r.w, avail - h}};
}

bool show(std::string_view id, Layout& layout, const Rect& area, const std::function<std::string(Tab)>& title,
          const std::function<void(Tab)>& body) {
    layout.viewport = area;
    ImGui::SetNextWindowPos(min_of(area));
    ImGui::SetNextWindowSize(ImVec2(std::max(area.w, 1.0f), std::max(area.h, 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground;
    const std::string window(id);
    ImGui::Begin(window.c_str(), nullptr, flags);
    ImGui::PopStyleVar(3);
    Pass pass{title, body, {}, {}, false};
    draw(layout.root, {}, area, pass);
    drop_targets(pass);
    ImGui::PopStyleVar();
    ImGui::End();
    bool changed = pass.changed;
    switch (pass.pending.kind) {
        case Pending::Move:
            changed |= workspaces::move_tab(layout, pass.pending.tab, pass.pending.path, pass.pending.zone);
            break;
        case Pending::Close: changed |= workspaces::close_tab(layout, pass.pending.tab); break;
        case Pending::Fraction:
            changed |= workspaces::set_fraction(layout, pass.pending.path, pass.pending.fraction);
            break;
        case Pending::Nothing: break;
    }
    return changed;
}

}  // namespace ui::studio::dock
