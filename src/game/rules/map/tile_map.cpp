#include "game/rules/map/tile_map.hpp"

#include <algorithm>

#include "core/diag/panic.hpp"
#include "game/rules/rng/rng.hpp"

namespace rules::map {

namespace {

// Base cost of each terrain code; codes 0 to 2 are water.
constexpr int32_t BASE[16] = {2, 1, -32, -32, 3, 5, 5, 5, 8, -32, 5, 5, 4, 5, 6, -32};

bool water_code(uint8_t c) { return c <= 2; }

// Calls f(index) for the s × s block whose bottom-right cell is (x, y),
// clipped to the map.
template <class F>
void footprint(const TileMap& m, int32_t x, int32_t y, int32_t s, F&& f) {
    for (int32_t yy = std::max(y - s + 1, 0); yy <= y && yy < m.height; ++yy)
        for (int32_t xx = std::max(x - s + 1, 0); xx <= x && xx < m.width; ++xx) f(m.index(xx, yy));
}

// Decodes one UTF-8 character; malformed bytes stand for themselves.
char32_t next_char(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len <= 1 || i + len > s.size()) {
        ++i;
        return c;
    }
    char32_t v = c & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xc0) != 0x80) {
            ++i;
            return c;
        }
        v = (v << 6) | (d & 0x3f);
    }
    i += len;
    return v;
}

}  // namespace

Decoration decoration(int32_t column, int32_t row, uint8_t kind, uint8_t variant) {
    Decoration d{column, row, 0, 0, 0, kind, variant};
    if (kind >= 9 && kind <= 11) {
        uint32_t state = rng::plant_seed(column, row, static_cast<uint16_t>((kind << 8) | variant));
        int32_t o = rng::step(state, 16);
        d.offset = (row & 1) ? o + 4 : 28 - o;
        d.choice = static_cast<uint32_t>(rng::step(state, 11));
        d.phase = static_cast<uint32_t>(rng::step(state, 1000));
    }
    return d;
}

std::shared_ptr<const TileMap> TileMap::blank() {
    static const std::shared_ptr<const TileMap> empty = std::make_shared<const TileMap>();
    return empty;
}

TileMap TileMap::from_codes(Grid grid, int32_t width, int32_t height, std::vector<uint8_t> codes,
                            std::vector<Decoration> decorations) {
    if (width < 0 || height < 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != codes.size())
        diag::panic("terrain size");
    TileMap m;
    m.grid = grid;
    m.width = width;
    m.height = height;
    std::vector<Decoration> kept;
    for (const auto& d : decorations)
        if (d.column >= 0 && d.column < width && d.row >= 0 && d.row < height) kept.push_back(d);
    m.decorations = kept;
    std::stable_sort(m.decorations.begin(), m.decorations.end(), [](const Decoration& a, const Decoration& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    m.row_starts.assign(static_cast<size_t>(height) + 1, 0);
    {
        size_t k = 0;
        for (int32_t r = 0; r <= height; ++r) {
            while (k < m.decorations.size() && m.decorations[k].row < r) ++k;
            m.row_starts[r] = static_cast<uint32_t>(k);
        }
    }
    m.codes = std::move(codes);
    m.generation = next_generation.fetch_add(1) + 1;

    size_t n = m.cell_count();
    std::vector<int32_t> v(n, 0);
    for (const auto& d : m.decorations) {
        if (d.kind < 1 || d.kind > 4 || d.variant < 10) continue;
        int32_t set = d.kind == 4 ? 3 : 2;
        footprint(m, d.column, d.row, d.variant / 10, [&](size_t i) { v[i] = set; });
    }
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = m.codes[i];
        v[i] = c < 16 ? std::max(v[i] + BASE[c], 0) : 0;
    }
    for (const auto& d : kept) {
        int32_t amount = 0;
        if (d.kind >= 5 && d.kind <= 8) amount = -32;
        else if (d.kind == 9 || d.kind == 12) amount = 4;
        else if (d.kind == 10) amount = 6;
        else if (d.kind == 11) amount = -32;
        else continue;
        auto apply = [&](size_t i) {
            if (water_code(m.codes[i])) v[i] = 0;
            else if (v[i] >= 1) v[i] = std::max(v[i] + amount, 0);
        };
        if (d.kind <= 8) footprint(m, d.column, d.row, d.variant / 10, apply);
        else apply(m.index(d.column, d.row));
    }
    m.land.assign(n, 0);
    m.water.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        uint16_t c = static_cast<uint16_t>(std::min(v[i], 65535));
        (water_code(m.codes[i]) ? m.water : m.land)[i] = c;
    }
    return m;
}

TileMap TileMap::parse(std::string_view picture) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (start < picture.size()) {
        size_t end = picture.find('\n', start);
        bool last = end == std::string_view::npos;
        std::string_view line = picture.substr(start, last ? std::string_view::npos : end - start);
        if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::u32string chars;
        for (size_t i = 0; i < line.size();) chars.push_back(next_char(line, i));
        lines.push_back(std::move(chars));
        if (last) break;
        start = end + 1;
    }
    int32_t height = static_cast<int32_t>(lines.size());
    size_t w = 0;
    for (const auto& l : lines) w = std::max(w, l.size());
    int32_t width = static_cast<int32_t>(w);
    std::vector<uint8_t> codes(w * lines.size(), 6);
    std::vector<Decoration> decorations;
    std::vector<Mark> marks;
    for (int32_t r = 0; r < height; ++r) {
        const auto& l = lines[r];
        for (int32_t c = 0; c < static_cast<int32_t>(l.size()); ++c) {
            uint8_t& code = codes[static_cast<size_t>(r) * w + c];
            switch (l[c]) {
                case U'T':
                    code = 6;
                    decorations.push_back(decoration(c, r, 9, static_cast<uint8_t>(((3 * r + 7 * c) % 256) % 9)));
                    break;
                case U'^':
                    code = 12;
                    decorations.push_back(decoration(c, r, 5, static_cast<uint8_t>(((r + c) & 3) + 10)));
                    break;
                case U'~': code = 2; break;
                case U',': code = 8; break;
                case U'.': code = 6; break;
                case U'=': code = 4; break;
                default: code = 4; marks.push_back({l[c], c, r});
            }
        }
    }
    TileMap m = from_codes(Grid::Hex, width, height, std::move(codes), std::move(decorations));
    m.marks = std::move(marks);
    return m;
}

std::optional<uint16_t> TileMap::cost_in(const std::vector<uint16_t>& costs, int32_t x, int32_t y) const {
    if (!inside(x, y)) return std::nullopt;
    uint16_t c = costs[index(x, y)];
    if (c == 0) return std::nullopt;
    return c;
}

std::optional<uint16_t> TileMap::cost(int32_t x, int32_t y) const { return cost_in(land, x, y); }

std::optional<uint16_t> TileMap::water_cost(int32_t x, int32_t y) const { return cost_in(water, x, y); }

uint8_t TileMap::surface_code(int32_t x, int32_t y) const { return inside(x, y) ? codes[index(x, y)] : 2; }

uint8_t TileMap::surface(int32_t x, int32_t y) const {
    uint8_t c = surface_code(x, y);
    return c < 16 ? c : 2;
}

std::vector<Decoration> TileMap::objects_in_rows(int32_t r0, int32_t r1) const {
    r0 = std::clamp(r0, 0, height);
    r1 = std::clamp(r1, 0, height);
    if (r0 >= r1) return {};
    return {decorations.begin() + row_starts[r0], decorations.begin() + row_starts[r1]};
}

std::vector<uint32_t> TileMap::objects_in_rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
    std::vector<uint32_t> out;
    objects_in_rect(x0, x1, y0, y1, out);
    return out;
}

void TileMap::objects_in_rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, std::vector<uint32_t>& out) const {
    out.clear();
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    if (x0 >= x1 || y0 >= y1 || row_starts.size() != static_cast<size_t>(height) + 1) return;
    // The objects are in row order, then column order: each row's stretch
    // in the columns is found by halving, and the rows follow each other in
    // ascending index order.
    const auto before = [](const Decoration& d, int32_t x) { return d.column < x; };
    for (int32_t y = y0; y < y1; ++y) {
        const auto row_end = decorations.begin() + row_starts[static_cast<size_t>(y) + 1];
        auto it = std::lower_bound(decorations.begin() + row_starts[y], row_end, x0, before);
        for (; it != row_end && it->column < x1; ++it) out.push_back(static_cast<uint32_t>(it - decorations.begin()));
    }
}

void TileMap::no_width() { diag::panic("a map of width 0 has no neighbours"); }

}  // namespace rules::map
