#include "authoring/studio/brush/object_brush.hpp"

#include <algorithm>
#include <numeric>
#include <set>

#include "game/rules/rng/rng.hpp"

namespace studio::brush {

namespace {

namespace te = toml_doc::edit;
using Wide = __int128;

edit::Locator object_at(const std::string& path, std::size_t index) {
    return edit::Locator{path, edit::Kind::Object, std::nullopt, index};
}

// Cells once each, in their first order.
std::vector<Cell> once(const std::vector<Cell>& cells) {
    std::vector<Cell> out;
    std::set<Cell> seen;
    for (const Cell& c : cells)
        if (seen.insert(c).second) out.push_back(c);
    return out;
}

// Inclusive ranges of a square or footprint, wide enough for any file value.
struct Box {
    Wide x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

Box square_of(const ObjectRow& row) {
    const Wide s = side_of(row);
    return Box{Wide(row.cell.first) - s + 1, Wide(row.cell.second) - s + 1, row.cell.first, row.cell.second};
}

}  // namespace

std::int32_t cell_draw(std::int64_t a, std::int64_t b) {
    const auto la = static_cast<std::uint32_t>(a), lb = static_cast<std::uint32_t>(b);
    rules::rng::Rng rng;
    rng.state = ((la * 0x9E3779B9u) ^ (lb * 0x85EBCA6Bu)) | 1u;
    return rng.random(12);
}

bool is_plant(std::string_view kind) { return kind == "trees" || kind == "dead_trees" || kind == "thicket"; }

std::uint64_t side_of(const ObjectRow& row) {
    if (!row.sprite || *row.sprite < 20) return 1;
    return static_cast<std::uint64_t>(*row.sprite / 10);
}

bool square_holds(const ObjectRow& row, std::int64_t x, std::int64_t y) {
    const auto [rx, ry] = row.cell;
    if (x > rx || y > ry) return false;
    const std::uint64_t s = side_of(row);
    // The distances fit unsigned 64 bits for any two 64-bit cells.
    return std::uint64_t(rx) - std::uint64_t(x) < s && std::uint64_t(ry) - std::uint64_t(y) < s;
}

RowIndex::RowIndex(const std::vector<ObjectRow>& rows) {
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return rows[a].cell != rows[b].cell ? rows[a].cell < rows[b].cell : a < b;
    });
    cells_.reserve(order.size());
    for (const std::uint32_t i : order) cells_.push_back(rows[i].cell);
    positions_ = std::move(order);
}

std::span<const std::uint32_t> RowIndex::at(const Cell& cell) const {
    const auto [lo, hi] = std::equal_range(cells_.begin(), cells_.end(), cell);
    return {positions_.data() + (lo - cells_.begin()), std::size_t(hi - lo)};
}

void finish(std::vector<edit::Edit>& out, const std::string& path, std::vector<std::size_t> indices,
            const std::vector<std::string>& fragments) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        out.push_back(edit::Edit{edit::Edit::Delete{object_at(path, *it)}});
    if (fragments.empty()) return;
    std::string text;
    for (const std::string& f : fragments) text += f;
    out.push_back(edit::Edit{edit::Edit::Add{object_at(path, 0), std::move(text)}});
}

std::vector<edit::Edit> forest_edits(const std::string& path, const std::vector<ObjectRow>& rows,
                                     const std::vector<Cell>& cells, bool thicket, std::uint32_t family,
                                     bool replace_trees, std::uint32_t size, const RowIndex* index) {
    std::vector<std::size_t> gone;
    std::vector<std::string> fragments;
    const bool only_group = replace_trees && size > 1;
    const auto goes = [&](const ObjectRow& r) {
        if (!is_plant(r.kind)) return false;
        if (!only_group) return true;
        return thicket ? r.kind == "thicket" : r.kind != "thicket";
    };
    for (const Cell& c : once(cells)) {
        if (index) {
            for (const std::uint32_t p : index->at(c))
                if (goes(rows[p])) gone.push_back(rows[p].index);
        } else {
            for (const ObjectRow& r : rows)
                if (r.cell == c && goes(r)) gone.push_back(r.index);
        }
        if (thicket) {
            fragments.push_back(object_fragment("thicket", c.first, c.second, false, 0));
        } else {
            const std::uint32_t f = std::min<std::uint32_t>(family, 9);
            const auto sprite =
                static_cast<std::uint8_t>(f * 12 + static_cast<std::uint32_t>(cell_draw(c.first, c.second)));
            fragments.push_back(object_fragment(family < 8 ? "trees" : "dead_trees", c.first, c.second, true, sprite));
        }
    }
    std::vector<edit::Edit> out;
    finish(out, path, std::move(gone), fragments);
    return out;
}

std::vector<edit::Edit> burn_tree_edits(const std::string& path, const std::vector<ObjectRow>& rows) {
    std::vector<edit::Edit> out;
    for (const ObjectRow& r : rows) {
        if (r.kind != "trees") continue;
        const auto [x, y] = r.cell;
        // The swapped draw picks dead-tree family 8 or 9.
        const long long sprite = (cell_draw(y, x) % 2 == 0 ? 96 : 108) + cell_draw(x, y);
        out.push_back(edit::Edit{edit::Edit::Set{object_at(path, r.index), "kind", te::Value::string("dead_trees")}});
        out.push_back(edit::Edit{edit::Edit::Set{object_at(path, r.index), "sprite", te::Value::integer(sprite)}});
    }
    return out;
}

std::vector<edit::Edit> hill_edits(const std::string& path, const std::vector<ObjectRow>& rows, std::int64_t x,
                                   std::int64_t y, std::uint32_t size) {
    std::vector<std::size_t> gone;
    for (const ObjectRow& r : rows)
        if (r.cell == Cell{x, y} && (r.kind == "hills" || r.kind == "mountains" || r.kind == "stones"))
            gone.push_back(r.index);
    const auto sprite = static_cast<std::uint8_t>(std::min<std::uint32_t>(size, 25) * 10);
    std::vector<edit::Edit> out;
    finish(out, path, std::move(gone), {object_fragment("hills", x, y, true, sprite)});
    return out;
}

std::vector<edit::Edit> plant_erase_edits(const std::string& path, const std::vector<ObjectRow>& rows,
                                          const std::vector<Cell>& cells) {
    const std::set<Cell> at(cells.begin(), cells.end());
    std::vector<std::size_t> gone;
    for (const ObjectRow& r : rows)
        if (is_plant(r.kind) && at.count(r.cell)) gone.push_back(r.index);
    std::vector<edit::Edit> out;
    finish(out, path, std::move(gone), {});
    return out;
}

std::vector<edit::Edit> hills_erase_edits(const std::string& path, const std::vector<ObjectRow>& rows,
                                          const std::vector<Cell>& cells) {
    std::vector<std::size_t> gone;
    for (const ObjectRow& r : rows) {
        if (r.kind != "hills") continue;
        if (std::any_of(cells.begin(), cells.end(), [&](const Cell& c) { return square_holds(r, c.first, c.second); }))
            gone.push_back(r.index);
    }
    std::vector<edit::Edit> out;
    finish(out, path, std::move(gone), {});
    return out;
}

std::vector<std::string> building_erase_ids(const std::vector<BuildingAt>& buildings, std::int64_t x, std::int64_t y) {
    std::vector<std::string> out;
    for (const BuildingAt& b : buildings) {
        if (b.width < 1) continue;
        const Wide rows = b.width > b.height ? Wide(b.height) + 1 : Wide(b.height);
        const Box foot{Wide(b.x) - b.width + 1, Wide(b.y) - rows + 1, b.x, b.y};
        if (rows >= 1 && foot.meets(Box{x, y, x, y})) out.push_back(b.id);
    }
    return out;
}

bool covers_mountains(const std::vector<ObjectRow>& rows, std::int64_t x, std::int64_t y, std::uint32_t width,
                      std::uint32_t height) {
    const Wide w = std::max<std::uint32_t>(width, 1), h = std::max<std::uint32_t>(height, 1);
    const Wide down = w > h ? h + 1 : h;
    const Box foot{Wide(x) - w + 1, Wide(y) - down + 1, x, y};
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ObjectRow& r) { return r.kind == "mountains" && foot.meets(square_of(r)); });
}

}  // namespace studio::brush
