#include "authoring/studio/map/locate.hpp"

#include <algorithm>

#include "authoring/studio/workspace.hpp"

namespace studio::map {

namespace {

template <class T>
std::optional<Cell> at(const std::vector<pack::read::Spanned<T>>& list, std::size_t i) {
    if (i >= list.size()) return std::nullopt;
    return Cell{list[i].value.cell.x, list[i].value.cell.y};
}

template <class T>
std::optional<Cell> with_id(const std::vector<pack::read::Spanned<T>>& list, const std::string& id) {
    for (const auto& e : list)
        if (e.value.id == id) return Cell{e.value.cell.x, e.value.cell.y};
    return std::nullopt;
}

// The id a name table gives number n (1-based); none past what the table can number.
template <class Map>
std::optional<std::string> named(const Map& names, std::size_t n) {
    for (const auto& [id, number] : names)
        if (std::size_t(number) == n) return id;
    return std::nullopt;
}

template <class Map>
std::optional<std::size_t> number_of(const Map& names, const std::string& id, std::size_t count) {
    const auto it = names.find(id);
    if (it == names.end() || it->second < 1 || std::size_t(it->second) > count) return std::nullopt;
    return std::size_t(it->second);
}

}  // namespace

std::optional<edit::Locator> locator_of(const std::string& path, const pack::map::MapFile& file,
                                        const Selection& selection) {
    using S = Selection;
    return std::visit(
        [&](const auto& s) -> std::optional<edit::Locator> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, S::Hero>) {
                return edit::Locator{path, edit::Kind::Hero, std::nullopt, 0};
            } else if constexpr (std::is_same_v<T, S::Building>) {
                return edit::Locator{path, edit::Kind::Building, s.id, 0};
            } else if constexpr (std::is_same_v<T, S::Army>) {
                return edit::Locator{path, edit::Kind::Army, s.id, 0};
            } else if constexpr (std::is_same_v<T, S::Point>) {
                if (s.index >= file.point.size()) return std::nullopt;
                return edit::Locator{path, edit::Kind::Point, file.point[s.index].value.id, s.index};
            } else {
                return edit::Locator{path, edit::Kind::Object, std::nullopt, s.index};
            }
        },
        selection.what);
}

std::optional<edit::Locator> locator_now(Workspace& workspace, const std::string& path, const pack::map::MapFile& file,
                                         const Selection& selection) {
    auto at = locator_of(path, file, selection);
    if (!at || (at->kind != edit::Kind::Point && at->kind != edit::Kind::Object)) return at;
    const edit::Kind kind = at->kind;
    auto count = workspace.with_spans(path, [&](const edit::SpanList& spans) {
        return std::size_t(
            std::count_if(spans.begin(), spans.end(), [&](const auto& s) { return s.first.kind == kind; }));
    });
    if (!count || count.value() == 0) return std::nullopt;
    const std::size_t parsed = kind == edit::Kind::Point ? file.point.size() : file.object.size();
    if (count.value() != parsed) return std::nullopt;
    return at;
}

std::optional<Selection> selection_of(const edit::Locator& at) {
    switch (at.kind) {
        case edit::Kind::Hero: return Selection{Selection::Hero{}};
        case edit::Kind::Building:
            if (!at.id) return std::nullopt;
            return Selection{Selection::Building{*at.id}};
        case edit::Kind::Army:
            if (!at.id) return std::nullopt;
            return Selection{Selection::Army{*at.id}};
        case edit::Kind::Point: return Selection{Selection::Point{at.index}};
        case edit::Kind::Object: return Selection{Selection::Object{at.index}};
    }
    return std::nullopt;
}

std::optional<Cell> cell_of(const pack::map::MapFile& file, const Selection& selection) {
    using S = Selection;
    if (std::holds_alternative<S::Hero>(selection.what)) return Cell{file.hero.cell.x, file.hero.cell.y};
    if (const auto* b = std::get_if<S::Building>(&selection.what)) return with_id(file.building, b->id);
    if (const auto* a = std::get_if<S::Army>(&selection.what)) return with_id(file.army, a->id);
    if (const auto* p = std::get_if<S::Point>(&selection.what)) return at(file.point, p->index);
    return at(file.object, std::get<S::Object>(selection.what).index);
}

std::optional<std::pair<float, float>> centre_of(const pack::map::MapFile& file, const Selection& selection) {
    const auto c = cell_of(file, selection);
    if (!c) return std::nullopt;
    return std::pair<float, float>{static_cast<float>(c->first) + 0.5f, static_cast<float>(c->second) + 0.5f};
}

std::optional<Selection> hit(const pack_tools::compile::Compiled& compiled, const pack::map::MapFile& file,
                             std::int64_t x, std::int64_t y) {
    const auto& s = compiled.scenario;
    for (std::size_t i = 0; i < s.armies.size(); ++i) {
        if (s.armies[i].x != x || s.armies[i].y != y) continue;
        // Whole numbers compared: the 257th army is not army 1.
        if (auto id = named(compiled.names.armies, i + 1)) return Selection{Selection::Army{std::move(*id)}};
        return std::nullopt;
    }
    for (std::size_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        if (!geometry::Footprint::of(b.x, b.y, b.width, b.height).contains(x, y)) continue;
        if (auto id = named(compiled.names.buildings, i + 1)) return Selection{Selection::Building{std::move(*id)}};
        return std::nullopt;
    }
    if (file.hero.cell.x == x && file.hero.cell.y == y) return Selection{Selection::Hero{}};
    return std::nullopt;
}

std::vector<CellRect> outline_of(const pack_tools::compile::Compiled& compiled, const pack::map::MapFile& file,
                                 const Selection& selection) {
    using S = Selection;
    const auto& s = compiled.scenario;
    const auto one = [](const std::optional<Cell>& c) {
        if (!c) return std::vector<CellRect>{};
        return std::vector<CellRect>{CellRect::spanning(c->first, c->second, c->first, c->second)};
    };
    if (const auto* b = std::get_if<S::Building>(&selection.what)) {
        const auto n = number_of(compiled.names.buildings, b->id, s.buildings.size());
        if (!n) return {};
        const auto& rec = s.buildings[*n - 1];
        return geometry::footprint_rects(rec.x, rec.y, std::max<int>(rec.width, 1), std::max<int>(rec.height, 1));
    }
    if (const auto* a = std::get_if<S::Army>(&selection.what)) {
        const auto n = number_of(compiled.names.armies, a->id, s.armies.size());
        if (!n) return {};
        return one(Cell{s.armies[*n - 1].x, s.armies[*n - 1].y});
    }
    return one(cell_of(file, selection));
}

std::vector<Cell> footprint_cells_of(const qm::qmm::Scenario& scenario) {
    std::vector<Cell> out;
    for (const auto& b : scenario.buildings)
        for (const CellRect& r :
             geometry::footprint_rects(b.x, b.y, std::max<int>(b.width, 1), std::max<int>(b.height, 1)))
            for (std::int64_t x = r.x0; x <= r.x1; ++x) out.emplace_back(x, r.y0);
    return out;
}

}  // namespace studio::map
