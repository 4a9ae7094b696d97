// A paste done step by step as the rule reads: the spans read again and one
// add applied for every entry. The reference the one-pass paste must equal.
#pragma once

#include <array>
#include <set>

#include "authoring/studio/brush/object_rows.hpp"
#include "authoring/studio/place/place.hpp"
#include "authoring/studio/region/region.hpp"
#include "authoring/studio/workspace.hpp"

namespace studio_region_test {

inline base::Result<std::size_t, std::string> paste_literal(studio::Workspace& ws, std::string_view map,
                                                            const studio::region::Clip& clip, std::int64_t ox,
                                                            std::int64_t oy, const studio::region::Target& target) {
    auto at = ws.open_terrain(map);
    if (!at) return base::err(at.error());
    const std::int64_t w = ws.terrains[at.value()].grid.width, h = ws.terrains[at.value()].grid.height;
    const std::string path = "maps/" + std::string(map) + "/map.toml";
    ws.begin_group();
    if (target.terrain) {
        std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>> cells;
        for (std::uint32_t y = 0; y < clip.height; ++y)
            for (std::uint32_t x = 0; x < clip.width; ++x) {
                const std::size_t i = std::size_t(y) * clip.width + x;
                if (clip.mask && (*clip.mask)[i] != 1) continue;
                if (!target.cell_ok(ox + x, oy + y)) continue;
                cells.emplace_back(ox + x, oy + y, clip.codes[i]);
            }
        if (auto e = ws.paint_codes(map, cells)) {
            ws.cancel_group();
            return base::err(*e);
        }
    }
    std::size_t n = 0;
    for (const studio::region::ClipTable& entry : clip.entries) {
        if (!target.allows(entry.table)) continue;
        const auto cell = studio::brush::cell_of_fragment(entry.text);
        if (!cell) continue;
        const std::int64_t px = ox + cell->first, py = oy + cell->second;
        if (px < 0 || py < 0 || px >= w || py >= h || !target.cell_ok(px, py)) continue;
        auto spans = ws.spans(path);
        if (!spans) {
            ws.cancel_group();
            return base::err(spans.error());
        }
        std::set<std::string, std::less<>> ids;
        for (const auto& [loc, range] : spans.value())
            if (std::uint8_t(loc.kind) == entry.table && loc.id) ids.insert(*loc.id);
        std::optional<std::string> id;
        if (studio::region::field(entry.text, "id")) {
            const std::string prefix = entry.table == 1 ? studio::region::field(entry.text, "type").value_or("building")
                                       : entry.table == 2 ? "army"
                                                          : "point";
            id = studio::place::unique_id(prefix, ids);
        }
        const auto moved = studio::brush::retarget(entry.text, px, py, id);
        if (!moved) continue;
        const studio::edit::Edit add{studio::edit::Edit::Add{
            studio::edit::Locator{path, studio::edit::Kind(entry.table), std::nullopt, 0}, *moved}};
        if (auto e = ws.apply(add)) {
            ws.cancel_group();
            return base::err(*e);
        }
        ++n;
    }
    ws.end_group("paste");
    return n;
}

}  // namespace studio_region_test
