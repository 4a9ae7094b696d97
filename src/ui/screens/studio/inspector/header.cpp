// The Inspector tab's frame: what it says while there is nothing to show,
// and the selected object's kind and name.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "authoring/studio/inspect/inspect.hpp"
#include "authoring/studio/map/locate.hpp"
#include "core/i18n/fill.hpp"
#include "ui/screens/studio/icons/icons.hpp"

#include "core/i18n/tr.hpp"
#include "ui/kit/gui_host/items.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

struct Named {
    const char* kind;
    std::string name;
};

Named named(const ::studio::map::Selection& s) {
    using S = ::studio::map::Selection;
    if (std::holds_alternative<S::Hero>(s.what)) return {"Hero", "hero"};
    if (const auto* b = std::get_if<S::Building>(&s.what)) return {"Building", b->id};
    if (const auto* a = std::get_if<S::Army>(&s.what)) return {"Army", a->id};
    if (const auto* p = std::get_if<S::Point>(&s.what)) return {"Point", "point-" + std::to_string(p->index)};
    return {"Object", "object-" + std::to_string(std::get<S::Object>(s.what).index)};
}

void muted(std::string_view text) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_wrapped(text, theme::WEAK);
    ImGui::PopFont();
}

constexpr shell::Color ACCENT_DOT = theme::rgb(79, 140, 255);

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What a row asked: a typed text, or its key removed.
struct Ask {
    std::string_view key;
    std::optional<std::string> set;  // none: reset
};

// The row's typed text while it has the keyboard; the shown value otherwise.
std::map<std::string, std::string, std::less<>> editing;
std::string query;

void field_row(const ::studio::inspect::Field& f, std::vector<Ask>& asks) {
    ImGui::PushID(f.key.data(), f.key.data() + f.key.size());
    const bool set = f.value.has_value();
    const std::string label(i18n::tr(::studio::inspect::label_of(f.key)));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (set)
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + 4, at.y + ImGui::GetFrameHeight() / 2), 3,
                                                    ImGui::GetColorU32(ImVec4(ACCENT_DOT.r, ACCENT_DOT.g, ACCENT_DOT.b, 1)));
    ImGui::SetCursorScreenPos(ImVec2(at.x + 12, at.y));
    ImGui::AlignTextToFramePadding();
    gui_host::label_colored(label, set ? theme::TEXT : theme::WEAK);
    if (ImGui::IsItemHovered())
        gui_host::tooltip(i18n::fill(i18n::tr("{label}: key in the file"), {{"label", label}}) + "\n" + std::string(f.key));
    ImGui::SameLine(112);
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 28, 40.0f));
    const std::string shown = f.value.value_or("");
    switch (f.type) {
        case ::studio::inspect::Type::Switch: {
            bool on = shown == "true";
            if (ImGui::Checkbox("##inspect-switch", &on)) asks.push_back({f.key, std::string(on ? "true" : "false")});
            break;
        }
        case ::studio::inspect::Type::TomlValue:
            ImGui::PushFont(theme::font(theme::Style::Monospace));
            gui_host::label(set ? shown : "\u2014");
            ImGui::PopFont();
            ImGui::SameLine();
            gui_host::label_colored(i18n::tr("Edit in the Script tab"), theme::WEAK);
            break;
        default: {
            const std::string id = "##inspect-field/" + std::string(f.key);
            std::string& text = editing[id];
            if (ImGui::GetActiveID() != ImGui::GetID(id.c_str())) text = shown;
            ImGui::InputText(id.c_str(), &text);
            if (ImGui::IsItemDeactivated() && text != shown) asks.push_back({f.key, text});
            break;
        }
    }
    ImGui::SameLine();
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 24));
    ImGui::BeginDisabled(!set);
    if (ImGui::Button((icons::text(icons::ARROW_CCW) + "##reset").c_str(), ImVec2(24, 24))) asks.push_back({f.key, std::nullopt});
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) gui_host::tooltip(i18n::tr("Reset to the base value"));
    ImGui::PopID();
}

}  // namespace

void Viewer::inspector_tab() {
    if (!selection) return muted(i18n::tr("Nothing selected"));
    if (!map_view.shown || !built_package) return muted(i18n::tr("The map has no build yet: wait for it"));
    if (!map_view.current()) return muted(i18n::tr("The map changed since its last build: wait for the build"));
    const Named n = named(*selection);
    ImGui::PushFont(theme::font(theme::Style::Heading));
    gui_host::label(i18n::tr(n.kind));
    ImGui::PopFont();
    ImGui::SameLine();
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    gui_host::label_colored(n.name, theme::WEAK);
    ImGui::PopFont();
    gui_host::separator(6);

    const std::string path = "maps/" + *map_view.shown + "/map.toml";
    const auto entry = built_package->maps.find(*map_view.shown);
    const std::optional<::studio::edit::Locator> at =
        entry == built_package->maps.end() || !entry->second.map
            ? std::nullopt
            : ::studio::map::locator_now(workspace, path, *entry->second.map, *selection);
    const auto text = workspace.text_of(path);
    if (!at || !text) return;
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 32, 40.0f));
    ImGui::InputTextWithHint("##studio-inspector-search", std::string(i18n::tr("Search fields")).c_str(), &query);
    const std::string q = lower(query.substr(0, query.find_last_not_of(' ') + 1).substr(std::min(query.find_first_not_of(' '), query.size())));
    std::vector<::studio::inspect::Field> shown;
    for (const ::studio::inspect::Field& f : ::studio::inspect::fields_of(text.value(), *at))
        if (q.empty() || lower(i18n::tr(::studio::inspect::label_of(f.key))).find(q) != std::string::npos ||
            lower(f.key).find(q) != std::string::npos)
            shown.push_back(f);
    if (shown.empty()) return;
    std::vector<Ask> asks;
    if (!q.empty() || ImGui::CollapsingHeader(std::string(i18n::tr("Fields")).c_str(), ImGuiTreeNodeFlags_DefaultOpen))
        for (const ::studio::inspect::Field& f : shown) field_row(f, asks);
    for (const Ask& a : asks) {
        auto edit = a.set ? ::studio::inspect::set(*at, a.key, *a.set) : ::studio::inspect::reset(*at, a.key);
        if (!edit) {
            log.push_back(edit.error());
            continue;
        }
        if (auto e = workspace.apply(edit.value())) log.push_back(*e);
        else map_edited = true;
    }
}

}  // namespace ui::studio
