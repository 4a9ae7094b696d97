// Terrain pictures in the workspace: painted in strokes, each stroke one
// undo step over the smallest rectangle around its cells.
#include <algorithm>
#include <limits>

#include "authoring/studio/workspace.hpp"
#include "core/toml/document.hpp"

namespace studio {

using history::Change;

base::Result<pack::terrain::Palette, std::string> Workspace::palette_of(std::string_view map) const {
    auto text = text_of("maps/" + std::string(map) + "/map.toml");
    if (!text) return base::err(text.error());
    auto doc = toml_doc::parse(text.value());
    if (!doc) return base::err(doc.error().message);
    std::map<std::string, std::string> overrides;
    const toml_doc::Key table = doc.value().root().find("terrain_palette");
    if (table && table.value().kind() == toml_doc::Kind::Table)
        for (const toml_doc::Key k : table.value().keys())
            if (k.value().kind() == toml_doc::Kind::String)
                overrides[std::string(k.name())] = std::string(k.value().text());
    return pack::terrain::Palette::with_overrides(overrides);
}

std::optional<std::size_t> Workspace::terrain_index(std::string_view path) const {
    for (std::size_t i = 0; i < terrains.size(); ++i)
        if (terrains[i].path == path) return i;
    return std::nullopt;
}

base::Result<std::size_t, std::string> Workspace::open_terrain(std::string_view map) {
    const std::string path = "maps/" + std::string(map) + "/terrain.png";
    if (auto i = terrain_index(path)) return *i;
    auto palette = palette_of(map);
    if (!palette) return base::err(palette.error());
    auto bytes = read_bytes(path);
    if (!bytes) return base::err(bytes.error());
    auto doc = paint::TerrainDoc::open(map, std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end()),
                                       palette.value());
    if (!doc) return base::err(doc.error());
    terrains.push_back(std::move(doc).value());
    return terrains.size() - 1;
}

Error Workspace::paint(std::string_view map, const std::vector<std::pair<std::int64_t, std::int64_t>>& cells,
                       std::uint8_t code) {
    std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>> coded;
    coded.reserve(cells.size());
    for (const auto& [x, y] : cells) coded.emplace_back(x, y, code);
    return paint_cells(map, coded);
}

Error Workspace::paint_codes(std::string_view map,
                             const std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>>& cells) {
    return paint_cells(map, cells);
}

Error Workspace::paint_cells(std::string_view map,
                             const std::vector<std::tuple<std::int64_t, std::int64_t, std::uint8_t>>& cells) {
    auto index = open_terrain(map);
    if (!index) return index.error();
    paint::TerrainDoc& doc = terrains[index.value()];
    if (stroke && stroke->path != doc.path) paint_end();
    if (!stroke) stroke = Stroke{doc.path, {}};
    for (const auto& [x, y, code] : cells) {
        if (x < 0 || y < 0 || x >= std::int64_t(doc.grid.width) || y >= std::int64_t(doc.grid.height)) continue;
        std::uint8_t& cell = doc.grid.codes[std::size_t(y) * doc.grid.width + std::size_t(x)];
        stroke->before.try_emplace({std::uint32_t(x), std::uint32_t(y)}, cell);
        cell = code;
    }
    return std::nullopt;
}

void Workspace::paint_end() {
    if (!stroke) return;
    Stroke done = std::move(*stroke);
    stroke.reset();
    const auto index = terrain_index(done.path);
    if (done.before.empty() || !index) return;
    std::uint32_t x0 = std::numeric_limits<std::uint32_t>::max(), y0 = x0, x1 = 0, y1 = 0;
    for (const auto& [cell, code] : done.before) {
        x0 = std::min(x0, cell.first), x1 = std::max(x1, cell.first);
        y0 = std::min(y0, cell.second), y1 = std::max(y1, cell.second);
    }
    const std::uint32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    const paint::TerrainDoc& doc = terrains[*index];
    std::vector<std::uint8_t> after = doc.rect(x0, y0, w, h);
    std::vector<std::uint8_t> before = after;
    for (const auto& [cell, code] : done.before) before[std::size_t(cell.second - y0) * w + (cell.first - x0)] = code;
    record(history::Step{"paint " + doc.map_id + " terrain",
                         Change{Change::Paint{done.path, std::move(before), std::move(after), x0, y0, w, h}}});
}

Error Workspace::save_terrain(std::size_t index) {
    if (index >= terrains.size()) return "no open terrain " + std::to_string(index);
    paint::TerrainDoc& doc = terrains[index];
    if (!doc.painted()) return std::nullopt;
    std::vector<std::uint8_t> bytes = doc.bytes();
    if (auto e =
            write_package_file(doc.path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return e;
    doc.mark_saved(std::move(bytes));
    return std::nullopt;
}

base::Result<bool, std::string> Workspace::on_disk_terrain(std::string_view path, std::vector<std::uint8_t> disk) {
    const auto index = terrain_index(path);
    if (!index) return false;
    const paint::TerrainDoc& old = terrains[*index];
    if (old.bytes() == disk) return false;
    if (old.painted()) return false;
    auto palette = palette_of(old.map_id);
    if (!palette) return base::err(palette.error());
    auto fresh = paint::TerrainDoc::open(old.map_id, std::move(disk), palette.value());
    if (!fresh) return base::err(fresh.error());
    const std::uint32_t w = fresh.value().grid.width, h = fresh.value().grid.height;
    std::vector<std::uint8_t> before = old.rect(0, 0, w, h);
    std::vector<std::uint8_t> after = fresh.value().rect(0, 0, w, h);
    terrains[*index] = std::move(fresh).value();
    record(history::Step{"outside change: " + std::string(path),
                         Change{Change::Paint{std::string(path), std::move(before), std::move(after), 0, 0, w, h}}});
    return true;
}

}  // namespace studio
