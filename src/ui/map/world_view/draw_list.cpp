#include "ui/map/world_view/draw_list.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "game/rules/world/location.hpp"
#include "ui/map/world_view/lights.hpp"

namespace ui::world_view {

int64_t flat_key(CellXY c) { return int64_t(c.second) * (int64_t(1) << 19) + int64_t(c.first) * 8 + FLAT_BASE; }

bool rotated(const Camera& c) { return c.view && std::fabs(c.view->yaw) > 0.01f; }

int64_t rotated_key(const Camera& c, int64_t part, Vec2 foot) {
    const float yaw = c.view ? c.view->yaw * 3.14159265f / 180.0f : 0;
    const float sn = std::sin(yaw), cs = std::cos(yaw);
    const float d = -cs * (foot.y + c.origin.y) / c.scale - sn * (foot.x + c.origin.x) / c.scale;
    return part - 8 * view_modes::saturate<int64_t>(std::floor(64.0 * double(d)));
}

int64_t rotated_key_at(const Camera& c, int64_t part, MapPoint p) { return rotated_key(c, part, c.flat_at(p)); }

VisibleCells visible_cells(const Camera& c, const rules::map::TileMap& m) {
    VisibleCells r;
    const float s = c.scale, p = c.pitch_rows();
    const float fx = std::floor(c.origin.x / s - 1), fy = std::floor(c.origin.y / s / p - 1);
    auto whole = [](float v) { return std::isfinite(v) ? int32_t(std::clamp(v, -1e9f, 1e9f)) : 0; };
    r.x0 = std::max(whole(fx), 0);
    r.x1 = std::min(m.width, whole(fx) + whole(std::trunc(c.viewport.w / s)) + 3);
    r.y0 = std::max(whole(fy), 0);
    r.y1 = std::min(m.height, whole(fy) + whole(std::trunc(c.viewport.h / (s * p))) + 3);
    if (rotated(c)) r.sideways = 10, r.above = 10;
    return r;
}

int64_t entry_key(const Camera& c, int64_t part, CellXY cell, MapPoint at) {
    return rotated(c) ? rotated_key_at(c, part, at) : flat_key(cell) + part;
}

namespace {

// Bit for bit: a foot of -0 is not one of +0, whatever == says.
bool same_entries(const DrawList& a, const DrawList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const DrawEntry &x = a[i].second, &y = b[i].second;
        if (a[i].first != b[i].first || x.kind != y.kind || x.index != y.index ||
            std::bit_cast<uint32_t>(x.foot.x) != std::bit_cast<uint32_t>(y.foot.x) ||
            std::bit_cast<uint32_t>(x.foot.y) != std::bit_cast<uint32_t>(y.foot.y))
            return false;
    }
    return true;
}

uint64_t order_bits(int64_t key) { return std::bit_cast<uint64_t>(key) ^ (uint64_t(1) << 63); }

// A stable sort by key, byte by byte from the lowest, over the bytes in
// which the keys differ (at least one: `from` is not sorted), from `from`
// into `to`; `scratch` keeps its memory for the next.
void radix_sort(const DrawList& from, DrawList& to, DrawList& scratch) {
    const uint64_t first = order_bits(from.front().first);
    uint64_t differ = 0;
    std::array<std::array<uint32_t, 256>, 8> counts{};
    for (const auto& e : from) {
        const uint64_t k = order_bits(e.first);
        differ |= k ^ first;
        for (int d = 0; d < 8; ++d) ++counts[d][(k >> (8 * d)) & 0xff];
    }
    to.resize(from.size());
    scratch.resize(from.size());
    const DrawList* in = &from;
    for (int d = 0; d < 8; ++d) {
        if (((differ >> (8 * d)) & 0xff) == 0) continue;
        std::array<uint32_t, 256>& at = counts[d];
        uint32_t sum = 0;
        for (uint32_t& c : at) sum += std::exchange(c, sum);
        DrawList& out = in == &to ? scratch : to;
        for (const auto& e : *in) out[at[(order_bits(e.first) >> (8 * d)) & 0xff]++] = e;
        if (&out == &scratch) to.swap(scratch);
        in = &to;
    }
}

bool key_less(const DrawList::value_type& a, const DrawList::value_type& b) { return a.first < b.first; }

// A stable insertion sort, for a few entries.
void insertion_sort(DrawList::iterator begin, DrawList::iterator end) {
    for (auto i = begin; i != end; ++i)
        for (auto j = i; j != begin && key_less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

// Entries after a sorted run that are sorted on their own and merged after it.
constexpr size_t SHORT_TAIL = 64;

}  // namespace

void sort_draw_list(DrawList& list) {
    if (list.size() <= 20) return insertion_sort(list.begin(), list.end());
    // A stable sort of the same list gives the same order: a view at rest
    // sorts once. A list that came sorted is its own order.
    SortMemo& memo = SORT_MEMO.slot();
    if (same_entries(list, memo.unsorted)) {
        if (!memo.came_sorted) list = memo.sorted;
        return;
    }
    const size_t head = size_t(std::is_sorted_until(list.begin(), list.end(), key_less) - list.begin());
    memo.came_sorted = head == list.size();
    if (memo.came_sorted) {
        memo.unsorted = list;
        return;
    }
    // The list's memory becomes the memo's; the sort fills the memo's old.
    memo.unsorted.swap(list);
    const DrawList& from = memo.unsorted;
    if (from.size() - head <= SHORT_TAIL) {
        // The things appended after the objects: sorted alone and merged
        // after the sorted objects, the head's first among equal keys, as
        // a stable sort of the whole orders them.
        memo.scratch.assign(from.begin() + ptrdiff_t(head), from.end());
        insertion_sort(memo.scratch.begin(), memo.scratch.end());
        list.resize(from.size());
        std::merge(from.begin(), from.begin() + ptrdiff_t(head), memo.scratch.begin(), memo.scratch.end(), list.begin(),
                   key_less);
    } else {
        radix_sort(from, list, memo.scratch);
    }
    memo.sorted = list;
}

namespace {

// The footprint reaches left and up from the anchor, so its cell of the
// largest row and column is the anchor itself.
CellXY key_cell(const rules::world::Location& l) { return {l.anchor[0], l.anchor[1]}; }

}  // namespace

void fill_draw_list(const rules::playthrough::Game& g, const Camera& c, DrawList& list) {
    const auto& w = g.world;
    const auto& m = w.tiles();
    // The buildings of the searched cells that the shadows, lights and windows
    // also count as seen: one whose anchor is still dark but whose footprint
    // lies by explored land stands there as its shadow does.
    const VisibleCells cells = visible_cells(c, m);
    for (size_t i = 0; i < w.locations.size(); ++i) {
        const auto& l = w.locations[i];
        const CellXY cell = key_cell(l);
        if (!cells.building_in(l) || !location_explored(g, i)) continue;
        const auto centre = m.center(cell.first, cell.second);
        int64_t key = rules::world::is_bridge(l.kind) ? flat_key(cell) - BRIDGE_SHIFT
                                                      : entry_key(c, 2, cell, {centre.first, centre.second});
        list.push_back({key, {Drawable::Building, i}});
    }
    for (size_t i = 0; i < w.armies.size(); ++i) {
        const auto& a = w.armies[i];
        const auto t = a.tile(m);
        if (!g.fog.explored(t.first, t.second)) continue;
        list.push_back({entry_key(c, 4, {t.first, t.second}, g.army_display_pos(a)), {Drawable::Army, i}});
    }
    if (const auto ship = g.parked_ship(); ship && g.fog.explored(ship->first, ship->second)) {
        const auto sc = m.center(ship->first, ship->second);
        list.push_back(
            {entry_key(c, 4, {ship->first, ship->second}, {sc.first, sc.second}), {Drawable::ParkedShip, 0}});
    }
    const auto hero = g.tile();
    list.push_back({entry_key(c, 4, {hero.first, hero.second}, hero_display_pos(g)), {Drawable::Hero, 0}});
}

}  // namespace ui::world_view
