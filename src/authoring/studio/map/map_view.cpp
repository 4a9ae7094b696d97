#include "authoring/studio/map/map_view.hpp"

#include "authoring/studio/objects/apply.hpp"

namespace studio::map {

bool MapView::show(std::string_view map_id) {
    if (shown && *shown == map_id) return false;
    shown = std::string(map_id);
    return true;
}

const Built* MapView::current() const {
    if (!shown || !built || built->map != *shown) return nullptr;
    return &*built;
}

Built* MapView::current() { return const_cast<Built*>(static_cast<const MapView*>(this)->current()); }

std::vector<pack::diag::Diagnostic> MapView::install(
    std::string_view map_id, std::variant<pack_tools::compile::Compiled, pack::diag::Report> result) {
    if (!shown || *shown != map_id) return {};
    if (auto* report = std::get_if<pack::diag::Report>(&result)) return std::move(report->diagnostics);
    ++map_counter, ++objects_counter;
    built = Built{std::string(map_id), std::move(std::get<pack_tools::compile::Compiled>(result)), map_counter,
                  objects_counter};
    return {};
}

bool MapView::patch_objects(std::string_view old_text, std::string_view new_text,
                            const std::vector<edit::Edit>& edits) {
    Built* b = current();
    if (!b || b->compiled.order.text != old_text) return false;
    const std::string file = "maps/" + *shown + "/map.toml";
    for (const edit::Edit& e : edits)
        if (e.at().file != file) return false;
    const qm::qmm::Header& h = b->compiled.scenario.header;
    if (!objects::apply(b->compiled.scenario.objects, b->compiled.order, edits, h.width, h.height)) return false;
    b->compiled.order.text = std::string(new_text);
    b->revision = ++map_counter;
    b->objects_revision = ++objects_counter;
    return true;
}

void MapView::touch_terrain() {
    if (Built* b = current()) b->revision = ++map_counter;
}

std::optional<std::string> map_of_file(std::string_view path) {
    constexpr std::string_view PREFIX = "maps/";
    if (path.size() < 5 || path.substr(0, PREFIX.size()) != PREFIX) return std::nullopt;
    const std::size_t slash = path.find('/', PREFIX.size());
    if (slash == std::string_view::npos || slash == PREFIX.size() || slash + 1 == path.size()) return std::nullopt;
    return std::string(path.substr(PREFIX.size(), slash - PREFIX.size()));
}

std::optional<std::string> choose_map(const pack::load::Package& package, const std::optional<std::string>& path) {
    if (path)
        if (auto id = map_of_file(*path); id && package.maps.count(*id)) return id;
    if (package.maps.empty()) return std::nullopt;
    return package.maps.begin()->first;
}

std::vector<std::string> map_ids(const pack::load::Package& package) {
    std::vector<std::string> out;
    for (const auto& [id, entry] : package.maps) out.push_back(id);
    return out;
}

}  // namespace studio::map
