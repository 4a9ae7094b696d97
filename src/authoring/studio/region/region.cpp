#include "authoring/studio/region/region.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "authoring/studio/brush/object_rows.hpp"
#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/place/place.hpp"
#include "authoring/studio/workspace.hpp"
#include "core/toml/document.hpp"

namespace studio::region {

namespace {

constexpr std::uint8_t GRASS_PLAIN = 6;

std::string map_path(std::string_view map) { return "maps/" + std::string(map) + "/map.toml"; }

std::string trimmed_line(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    std::string out(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
    out += '\n';
    return out;
}

bool in_mask(const select::Mask& mask, std::int64_t x, std::int64_t y) { return mask.get(x, y); }

base::Result<std::pair<std::string, edit::SpanList>, std::string> read_map(Workspace& ws, const std::string& path) {
    auto text = ws.text_of(path);
    if (!text) return base::err(text.error());
    auto spans = ws.spans(path);
    if (!spans) return base::err(spans.error());
    return std::pair{std::move(text).value(), std::move(spans).value()};
}

}  // namespace

bool Target::cell_ok(std::int64_t x, std::int64_t y) const {
    if (!mask) return true;
    return mask->get(x, y);
}

bool Target::allows(std::uint8_t table) const {
    switch (table) {
        case 1: return buildings;
        case 2: return armies;
        case 3: return points;
        case 4: return objects;
        default: return false;
    }
}

base::Result<Clip, std::string> copy_selection(Workspace& ws, std::string_view map, const select::Mask& selection,
                                               const Target& target) {
    const std::optional<select::CellRect> box = selection.bounds();
    if (!box) return base::err(std::string("nothing is selected"));
    auto at = ws.open_terrain(map);
    if (!at) return base::err(at.error());
    const paint::TerrainDoc& picture = ws.terrains[at.value()];
    const std::int64_t w_map = picture.grid.width, h_map = picture.grid.height;
    const std::int64_t x0 = std::max<std::int64_t>(box->x0, 0), y0 = std::max<std::int64_t>(box->y0, 0);
    const std::int64_t x1 = std::min<std::int64_t>(box->x1, w_map - 1), y1 = std::min<std::int64_t>(box->y1, h_map - 1);
    if (x1 < x0 || y1 < y0) return base::err(std::string("the selection is outside the map"));
    Clip clip;
    clip.width = std::uint32_t(x1 - x0 + 1);
    clip.height = std::uint32_t(y1 - y0 + 1);
    clip.codes = picture.rect(std::uint32_t(x0), std::uint32_t(y0), clip.width, clip.height);
    std::vector<std::uint8_t> mask(std::size_t(clip.width) * clip.height, 0);
    if (target.terrain)
        for (std::uint32_t j = 0; j < clip.height; ++j)
            for (std::uint32_t i = 0; i < clip.width; ++i)
                mask[std::size_t(j) * clip.width + i] = selection.get(x0 + i, y0 + j) ? 1 : 0;
    clip.mask = std::move(mask);

    auto read = read_map(ws, map_path(map));
    if (!read) return base::err(read.error());
    const std::string& text = read.value().first;
    for (const auto& [loc, range] : read.value().second) {
        const auto table = std::uint8_t(loc.kind);
        if (loc.kind == edit::Kind::Hero || !target.allows(table)) continue;
        const std::string_view body = std::string_view(text).substr(range.start, range.end - range.start);
        const std::optional<geometry::Cell> cell = brush::cell_of_fragment(body);
        if (!cell || !in_mask(selection, cell->first, cell->second)) continue;
        const auto moved = brush::retarget(body, cell->first - x0, cell->second - y0, std::nullopt);
        if (!moved) continue;
        clip.entries.push_back({trimmed_line(*moved), table});
    }
    return clip;
}

base::Result<std::size_t, std::string> clear_inner(Workspace& ws, std::string_view map, const select::Mask& selection,
                                                   const Target& target) {
    if (target.terrain) {
        std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>> cells;
        for (const auto& [x, y] : selection.cells())
            if (target.cell_ok(x, y)) cells.emplace_back(x, y, GRASS_PLAIN);
        if (!cells.empty())
            if (auto e = ws.paint_codes(map, cells)) return base::err(*e);
    }
    auto read = read_map(ws, map_path(map));
    if (!read) return base::err(read.error());
    const std::string& text = read.value().first;
    std::vector<std::pair<std::size_t, edit::Locator>> notes;
    for (const auto& [loc, range] : read.value().second) {
        if (loc.kind == edit::Kind::Hero || !target.allows(std::uint8_t(loc.kind))) continue;
        const auto cell = brush::cell_of_fragment(std::string_view(text).substr(range.start, range.end - range.start));
        if (!cell || !in_mask(selection, cell->first, cell->second) || !target.cell_ok(cell->first, cell->second))
            continue;
        notes.emplace_back(range.start, loc);
    }
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<edit::Edit> edits;
    for (const auto& [start, loc] : notes) edits.push_back(edit::Edit{edit::Edit::Delete{loc}});
    if (!edits.empty())
        if (auto e = ws.apply_all("delete", edits)) return base::err(*e);
    return notes.size();
}

base::Result<std::size_t, std::string> clear(Workspace& ws, std::string_view map, const select::Mask& selection,
                                             const Target& target, const std::string& label) {
    ws.begin_group();
    auto n = clear_inner(ws, map, selection, target);
    if (!n) {
        ws.cancel_group();
        return n;
    }
    ws.end_group(label);
    return n;
}

base::Result<Clip, std::string> cut(Workspace& ws, std::string_view map, const select::Mask& selection,
                                    const Target& target) {
    auto clip = copy_selection(ws, map, selection, target);
    if (!clip) return clip;
    ws.begin_group();
    if (auto n = clear_inner(ws, map, selection, target); !n) {
        ws.cancel_group();
        return base::err(n.error());
    }
    ws.end_group("cut");
    return clip;
}

base::Result<std::size_t, std::string> paste_to(Workspace& ws, std::string_view map, const Clip& clip, std::int64_t ox,
                                                std::int64_t oy, const Target& target) {
    auto at = ws.open_terrain(map);
    if (!at) return base::err(at.error());
    const std::int64_t w_map = ws.terrains[at.value()].grid.width, h_map = ws.terrains[at.value()].grid.height;
    const auto fail = [&](std::string e) -> base::Result<std::size_t, std::string> {
        ws.cancel_group();
        return base::err(std::move(e));
    };
    ws.begin_group();
    if (target.terrain) {
        std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>> cells;
        for (std::uint32_t y = 0; y < clip.height; ++y)
            for (std::uint32_t x = 0; x < clip.width; ++x) {
                const std::size_t i = std::size_t(y) * clip.width + x;
                if (i >= clip.codes.size()) continue;
                if (clip.mask && (i >= clip.mask->size() || (*clip.mask)[i] != 1)) continue;
                const std::int64_t px = ox + x, py = oy + y;
                if (!target.cell_ok(px, py)) continue;
                cells.emplace_back(px, py, clip.codes[i]);
            }
        if (!cells.empty())
            if (auto e = ws.paint_codes(map, cells)) return fail(*e);
    }

    // The ids in use are read once and grown with every id given, so a later
    // entry of the paste never takes the id of an earlier one; the new
    // entries of each table go in as one add, blank lines between, which is
    // the text one add per entry would leave.
    const std::string path = map_path(map);
    std::optional<std::array<std::set<std::string, std::less<>>, 5>> in_use;
    std::vector<std::pair<std::uint8_t, std::string>> added;  // by table, in first-use order
    std::size_t count = 0;
    for (const ClipTable& entry : clip.entries) {
        if (!target.allows(entry.table)) continue;
        const auto cell = brush::cell_of_fragment(entry.text);
        if (!cell) continue;
        const std::int64_t px = ox + cell->first, py = oy + cell->second;
        if (px < 0 || py < 0 || px >= w_map || py >= h_map || !target.cell_ok(px, py)) continue;
        if (!in_use) {
            auto spans = ws.spans(path);
            if (!spans) return fail(spans.error());
            in_use.emplace();
            for (const auto& [loc, range] : spans.value())
                if (loc.id) (*in_use)[std::size_t(loc.kind)].insert(*loc.id);
        }
        std::optional<std::string> id;
        if (field(entry.text, "id")) {
            const std::string prefix = entry.table == 1   ? field(entry.text, "type").value_or("building")
                                       : entry.table == 2 ? "army"
                                                          : "point";
            id = place::unique_id(prefix, (*in_use)[entry.table]);
        }
        auto moved = brush::retarget(entry.text, px, py, id);
        if (!moved) continue;
        if (id) (*in_use)[entry.table].insert(*id);
        auto slot = std::find_if(added.begin(), added.end(), [&](const auto& a) { return a.first == entry.table; });
        if (slot == added.end()) {
            added.emplace_back(entry.table, std::string());
            slot = added.end() - 1;
        } else {
            slot->second += '\n';
        }
        slot->second += trimmed_line(*moved);
        ++count;
    }
    std::vector<edit::Edit> edits;
    for (auto& [table, text] : added)
        edits.push_back(
            edit::Edit{edit::Edit::Add{edit::Locator{path, edit::Kind(table), std::nullopt, 0}, std::move(text)}});
    if (!edits.empty())
        if (auto e = ws.apply_all("paste", edits)) return fail(*e);
    ws.end_group("paste");
    return count;
}

std::optional<std::string> field(std::string_view text, std::string_view key) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    toml_doc::Key first;
    for (const toml_doc::Key k : doc.value().root().keys())
        if (!first || k.name() < first.name()) first = k;
    if (!first) return std::nullopt;
    const toml_doc::Value v = first.value();
    if (v.kind() != toml_doc::Kind::Array || v.size() == 0) return std::nullopt;
    const toml_doc::Value table = *v.elements().begin();
    if (table.kind() != toml_doc::Kind::Table) return std::nullopt;
    const toml_doc::Key found = table.find(key);
    if (!found || found.value().kind() != toml_doc::Kind::String) return std::nullopt;
    return std::string(found.value().text());
}

}  // namespace studio::region
