// The places a trigger names, read from its rows by the vocabulary's
// argument kinds, for the map to show them.
#include <algorithm>
#include <set>

#include "authoring/studio/story/story.hpp"
#include "core/toml/number.hpp"

namespace studio::story {

namespace {

using CellXY = std::pair<std::int64_t, std::int64_t>;

// Most cells an area gives along each side.
constexpr std::int64_t AREA_SIDE = 200;

std::vector<std::int64_t> place_numbers(const Row& v) {
    std::vector<std::int64_t> out;
    if (v.kind != toml_doc::Kind::Array) return out;
    for (const Row& e : v.elements) {
        if (e.kind != toml_doc::Kind::Integer) return {};
        const auto lit = toml_doc::to_integer(e.repr);
        const std::optional<long long> n = lit ? lit->as_i64() : std::nullopt;
        if (!n) return {};
        out.push_back(*n);
    }
    return out;
}

// A cell [x, y], or an area [x, y] or [x, y, width, height].
void place_of(const Row& v, ArgTag tag, std::vector<CellXY>& out) {
    if (tag == ArgTag::Patrol) {
        if (v.kind == toml_doc::Kind::Array)
            for (const Row& e : v.elements) place_of(e, ArgTag::Cell, out);
        return;
    }
    const std::vector<std::int64_t> n = place_numbers(v);
    if (n.size() == 2) out.emplace_back(n[0], n[1]);
    if (tag != ArgTag::Area || n.size() != 4) return;
    const std::int64_t w = std::clamp<std::int64_t>(n[2], 0, AREA_SIDE),
                       h = std::clamp<std::int64_t>(n[3], 0, AREA_SIDE);
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) out.emplace_back(n[0] + x, n[1] + y);
}

bool names_a_place(ArgTag tag) { return tag == ArgTag::Cell || tag == ArgTag::Area || tag == ArgTag::Patrol; }

void row_places(Section section, const Row& row, std::vector<CellXY>& out) {
    const std::optional<std::string> key = kind_key(section, row);
    const KindSpec* kind = key ? spec(section, *key) : nullptr;
    if (!kind) return;
    if (kind->main && names_a_place(kind->main->tag))
        if (const Row* v = row_find(row, kind->key)) place_of(*v, kind->main->tag, out);
    for (const ArgSpec& a : kind->args)
        if (names_a_place(a.kind.tag))
            if (const Row* v = row_find(row, a.key)) place_of(*v, a.kind.tag, out);
}

}  // namespace

std::vector<CellXY> place_cells(const TriggerDraft& draft) {
    std::vector<CellXY> found;
    row_places(Section::When, draft.when, found);
    for (const Row& r : draft.if_rows) row_places(Section::If, r, found);
    for (const Row& r : draft.then_rows) row_places(Section::Then, r, found);
    std::vector<CellXY> out;
    std::set<CellXY> seen;
    for (const CellXY& c : found)
        if (seen.insert(c).second) out.push_back(c);
    return out;
}

}  // namespace studio::story
