// The Inspector tab's frame: what it says while there is nothing to show;
// else the selected object's header, the search and its "Fields" section,
// whose asks become edits of the map file.
#include <imgui.h>

#include "authoring/studio/inspect/inspect.hpp"
#include "authoring/studio/map/locate.hpp"
#include "core/i18n/tr.hpp"
#include "core/local/local.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/inspector/field.hpp"
#include "ui/screens/studio/inspector_kit/kit.hpp"
#include "ui/screens/studio/story_dialogs/story_dialogs.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

struct Named {
    char32_t icon;
    const char* kind;
    std::string name;
};

Named named(const ::studio::map::Selection& s) {
    using S = ::studio::map::Selection;
    if (std::holds_alternative<S::Hero>(s.what)) return {icons::PERSON, "Hero", "hero"};
    if (const auto* b = std::get_if<S::Building>(&s.what)) return {icons::TOWER, "Building", b->id};
    if (const auto* a = std::get_if<S::Army>(&s.what)) return {icons::SWORD, "Army", a->id};
    if (const auto* p = std::get_if<S::Point>(&s.what))
        return {icons::MAP_PIN, "Point", "point-" + std::to_string(p->index)};
    return {icons::CUBE, "Object", "object-" + std::to_string(std::get<S::Object>(s.what).index)};
}

// A building or an army is selected, and found, by its id: a new id typed
// in makes the selection, and the asks after it, follow the object.
void renamed(::studio::map::Selection& s, ::studio::edit::Locator& at, const std::string& id) {
    using S = ::studio::map::Selection;
    if (auto* b = std::get_if<S::Building>(&s.what)) b->id = id;
    else if (auto* a = std::get_if<S::Army>(&s.what)) a->id = id;
    else return;
    at.id = id;
}

void muted(std::string_view text) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_wrapped(text, theme::WEAK);
    ImGui::PopFont();
}

// The fields of the text read last, so a frame with nothing changed parses nothing.
inline constinit local::Local<::studio::inspect::FieldsCache> INSPECTOR_FIELDS{
    [] { return ::studio::inspect::FieldsCache(); }};

}  // namespace

void Viewer::inspector_tab() {
    if (!selection) return muted(i18n::tr("Nothing selected"));
    if (!map_view.shown || !built_package) return muted(i18n::tr("The map has no build yet: wait for it"));
    if (!map_view.current()) return muted(i18n::tr("The map changed since its last build: wait for the build"));
    const std::string path = "maps/" + *map_view.shown + "/map.toml";
    const auto entry = built_package->maps.find(*map_view.shown);
    std::optional<::studio::edit::Locator> at =
        entry == built_package->maps.end() || !entry->second.map
            ? std::nullopt
            : ::studio::map::locator_now(workspace, path, *entry->second.map, *selection);
    const auto text = workspace.text_of(path);
    if (!at || !text) return muted(i18n::tr("The map changed since its last build: wait for the build"));
    const std::vector<::studio::inspect::Field>& fields = INSPECTOR_FIELDS.slot().fields(text.value(), *at);
    // A text that does not parse holds the object nowhere: its fields would
    // all stand empty, as if the values were gone.
    if (!INSPECTOR_FIELDS.slot().parsed())
        return muted(i18n::tr("The map changed since its last build: wait for the build"));

    const Named n = named(*selection);
    inspector_kit::header(n.icon, i18n::tr(n.kind), n.name);
    const std::string query = inspector_kit::search_with("studio-inspector-search", i18n::tr("Search fields"));
    const pack::texts::Flat* texts = nullptr;
    if (const auto l = built_package->texts.find(story_dialogs::language_code()); l != built_package->texts.end())
        texts = &l->second;
    std::vector<std::pair<std::string_view, inspector::Ask>> asks;
    const std::string section = "inspector-fields/" + n.name;
    const auto open = [&] {
        const std::string title(i18n::tr("Fields"));
        const bool shown = ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        gui_host::note(title);
        return shown;
    };
    if (inspector_kit::section_begin(section, query) && (!query.empty() || open()))
        for (const ::studio::inspect::Field& f : fields) {
            std::optional<std::string_view> description;
            if (texts && f.value)
                if (const auto it = texts->find(*f.value); it != texts->end()) description = it->second;
            inspector::draw_field(query, f, description, field_keys, asks);
        }
    for (const auto& [key, ask] : asks) {
        auto edit = ask.set ? ::studio::inspect::set(*at, key, *ask.set) : ::studio::inspect::reset(*at, key);
        if (!edit) {
            log.push_back(edit.error());
            continue;
        }
        if (auto e = workspace.apply(edit.value())) {
            log.push_back(*e);
            continue;
        }
        map_edited = true;
        if (key == "id" && ask.set) renamed(*selection, *at, *ask.set);
    }
}

}  // namespace ui::studio
