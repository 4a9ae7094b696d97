// Map to text: a selection made on the map scrolls the Script editor to the
// object's entry and selects it, when that map file is the one shown.
#include "authoring/studio/map/locate.hpp"
#include "authoring/studio/map/map_view.hpp"
#include "packages/pack/load/line.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace ui::studio {

namespace {

Reveal entry_of(::studio::Workspace& workspace, const std::string& path, const pack::load::Package* package,
                const ::studio::map::Selection& chosen) {
    const std::optional<std::string> map = ::studio::map::map_of_file(path);
    if (!package || !map) return std::monostate{};
    const auto it = package->maps.find(*map);
    if (it == package->maps.end() || !it->second.map) return std::monostate{};
    const std::optional<::studio::edit::Locator> at =
        ::studio::map::locator_now(workspace, path, *it->second.map, chosen);
    const auto text = workspace.text_of(path);
    const auto spans = workspace.spans(path);
    if (!at || !text || !spans) return std::monostate{};
    const std::optional<size_t> span = ::studio::edit::find_span(spans.value(), *at);
    if (!span) return std::monostate{};
    const ::studio::edit::Range r = spans.value()[*span].second;
    return RevealRange{r.start, r.end, pack::load::line_of(text.value(), r.start)};
}

}  // namespace

void Viewer::select(const ::studio::map::Selection& chosen) {
    if (selected_doc && *selected_doc < workspace.docs.size()) {
        const std::string path = workspace.docs[*selected_doc].path;
        if (::studio::map::map_of_file(path) == map_view.shown)
            reveal = entry_of(workspace, path, built_package.get(), chosen);
    }
    selection = chosen;
}

}  // namespace ui::studio
