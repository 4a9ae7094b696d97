// The Inspector tab's frame: what it says while there is nothing to show,
// and the selected object's kind and name.
#include <imgui.h>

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
}

}  // namespace ui::studio
