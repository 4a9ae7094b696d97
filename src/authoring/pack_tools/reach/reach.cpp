#include "authoring/pack_tools/reach/reach.hpp"

#include <algorithm>
#include <cstring>
#include <set>

#include "authoring/pack_tools/compile/objects.hpp"
#include "core/text/utf8.hpp"
#include "core/toml/number.hpp"

namespace pack_tools::reach {

namespace {

using toml_doc::Kind;
using toml_doc::Value;

std::optional<std::int32_t> low32(Value v) {
    if (!v.document() || v.kind() != Kind::Integer) return std::nullopt;
    const auto n = toml_doc::to_integer(v.literal());
    if (!n) return std::nullopt;
    auto bits = static_cast<std::uint32_t>(n->magnitude);
    if (n->negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

template <std::size_t N>
std::optional<std::array<std::int32_t, N>> numbers(Value v) {
    if (!v.document() || v.kind() != Kind::Array || v.size() != N) return std::nullopt;
    std::array<std::int32_t, N> out{};
    std::size_t i = 0;
    for (Value e : v.elements()) {
        auto n = low32(e);
        if (!n) return std::nullopt;
        out[i++] = *n;
    }
    return out;
}

Value get(Value table, std::string_view key) {
    if (!table.document() || table.kind() != Kind::Table) return {};
    const auto k = table.find(key);
    return k ? k.value() : Value{};
}

std::optional<std::string_view> text_at(Value table, std::string_view key) {
    const Value v = get(table, key);
    if (!v.document() || v.kind() != Kind::String) return std::nullopt;
    return v.text();
}

template <class F>
void each_table(Value root, std::string_view key, F&& f) {
    const Value list = get(root, key);
    if (!list.document() || list.kind() != Kind::Array) return;
    for (Value t : list.elements())
        if (t.kind() == Kind::Table) f(t);
}

struct ObjectKind {
    std::string_view kind;
    std::uint8_t type;
    std::uint8_t sprite;
};
constexpr ObjectKind OBJECT_KINDS[] = {{"hills", 1, 10}, {"mountains", 5, 10},    {"stones", 8, 10},
                                       {"trees", 9, 0},  {"dead_trees", 10, 108}, {"thicket", 11, 0}};

}  // namespace

base::Result<toml_doc::Document, std::string> parse(const pack::files::Files& files, std::string_view path) {
    const auto it = files.files.find(std::string(path));
    if (it == files.files.end() || !::text::is_utf8(it->second)) return base::err(std::string(path) + " is missing");
    auto doc = toml_doc::parse(it->second);
    if (!doc.ok()) return base::err(std::string(path) + ": " + doc.error().message);
    return std::move(*doc);
}

void walk_value(Value v, std::string_view file, std::string_view label, std::vector<Raw>& raws, Spawns& spawns) {
    if (!v.document()) return;
    if (v.kind() == Kind::Array)
        for (Value e : v.elements()) walk_value(e, file, label, raws, spawns);
    else if (v.kind() == Kind::Table) walk_table(v, file, label, raws, spawns);
}

void walk_table(Value table, std::string_view file, std::string_view label, std::vector<Raw>& raws, Spawns& spawns) {
    const bool enters = text_at(table, "event") == "hero_enters";
    const auto goal = text_at(table, "army_goal");
    const auto spawned = text_at(table, "spawn_army");
    if (spawned)
        if (auto c = numbers<2>(get(table, "at"))) spawns.insert_or_assign(std::string(*spawned), *c);
    const std::string l(label);
    const auto army = [&](bool named) { return named && goal ? std::optional<std::string>(*goal) : std::nullopt; };
    for (toml_doc::Key k : table.keys()) {
        const std::string_view key = k.name();
        const Value v = k.value();
        const std::string shown = l + ": `" + std::string(key) + "`";
        if (auto c = numbers<2>(v)) {
            bool stand = true;
            std::optional<std::string> by;
            if (key == "go_to") by = army(true);
            else if (key == "at") stand = spawned || enters;
            else if (key != "hero_at" && key != "teleport_hero") stand = false;
            raws.push_back({shown, std::string(file), *c, std::move(by), stand});
            continue;
        }
        if (auto a = numbers<4>(v)) {
            if (key == "at" || key == "hero_at")
                raws.push_back({l + ": area `" + std::string(key) + "`", std::string(file), *a, std::nullopt, false});
            continue;
        }
        if (v.kind() == Kind::Array && v.size() > 0) {
            bool cells = true;
            for (Value e : v.elements()) cells = cells && numbers<2>(e).has_value();
            if (cells) {
                const bool patrol = key == "patrol";
                for (Value e : v.elements())
                    raws.push_back({shown, std::string(file), *numbers<2>(e), army(patrol), patrol});
                continue;
            }
        }
        walk_value(v, file, label, raws, spawns);
    }
}

std::string map_path(std::string_view map_id) { return "maps/" + std::string(map_id) + "/map.toml"; }

base::Result<Story, std::string> story(const pack::load::Package& package, std::string_view map_id) {
    auto doc = parse(package.files, map_path(map_id));
    if (!doc.ok()) return base::err(std::move(doc.error()));
    return story(package, map_id, *doc);
}

base::Result<Story, std::string> story(const pack::load::Package& package, std::string_view map_id,
                                       const toml_doc::Document& map_doc) {
    const std::string path = map_path(map_id);
    const Value root = map_doc.root();
    Story out;
    const auto hero = numbers<2>(get(get(root, "hero"), "cell"));
    if (!hero) return base::err(path + ": the hero has no cell");
    out.hero = *hero;
    std::map<std::string, Cell, std::less<>> armies;
    std::set<std::string, std::less<>> ships;
    each_table(root, "army", [&](Value a) {
        const std::string id(text_at(a, "id").value_or(""));
        const auto cell = numbers<2>(get(a, "cell"));
        if (!cell) return;
        armies.insert_or_assign(id, *cell);
        if (auto ship = text_at(a, "ship"); ship && *ship != "none") {
            ships.insert(id);
            return;
        }
        out.sites.push_back({"army `" + id + "`", path, *cell, std::nullopt, true});
    });
    each_table(root, "building", [&](Value b) {
        if (auto cell = numbers<2>(get(b, "cell")))
            out.sites.push_back(
                {"building `" + std::string(text_at(b, "id").value_or("")) + "`", path, *cell, std::nullopt, true});
    });
    each_table(root, "point", [&](Value p) {
        const auto id = text_at(p, "id");
        const auto cell = numbers<2>(get(p, "cell"));
        if (id && cell)
            out.sites.push_back({"travel point `" + std::string(*id) + "`", path, *cell, std::nullopt, true});
    });
    std::vector<Raw> raws;
    Spawns spawns;
    for (const auto& named : package.files.files) {
        const auto& file = named.first;  // not bound: clang 14 cannot capture a structured binding
        if (file.size() < 9 || !file.starts_with("triggers/") || !file.ends_with(".toml")) continue;
        auto t = parse(package.files, file);
        if (!t.ok()) return base::err(std::move(t.error()));
        each_table(t->root(), "trigger", [&](Value trigger) {
            if (auto m = text_at(trigger, "map"); m && *m != map_id) return;
            const std::string label = "trigger `" + std::string(text_at(trigger, "id").value_or("")) + "`";
            walk_table(trigger, file, label, raws, spawns);
        });
    }
    for (auto& r : raws) {
        std::optional<Cell> origin;
        if (r.army) {
            if (ships.contains(*r.army)) continue;
            if (auto a = armies.find(*r.army); a != armies.end()) origin = a->second;
            else if (auto s = spawns.find(*r.army); s != spawns.end()) origin = s->second;
        }
        out.sites.push_back({std::move(r.label), std::move(r.file), r.place, origin, r.stand_on});
    }
    return out;
}

base::Result<rules::map::TileMap, std::string> foot_map(const pack::load::Package& package, std::string_view map_id,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const std::vector<std::uint8_t>& codes) {
    auto doc = parse(package.files, map_path(map_id));
    if (!doc.ok()) return base::err(std::move(doc.error()));
    return foot_map(map_id, *doc, width, height, codes);
}

base::Result<rules::map::TileMap, std::string> foot_map(std::string_view map_id, const toml_doc::Document& map_doc,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const std::vector<std::uint8_t>& codes) {
    if (std::uint64_t{width} * height != codes.size() || width > INT32_MAX || height > INT32_MAX)
        return base::err(map_path(map_id) + ": the terrain does not match its size");
    const Value root = map_doc.root();
    std::vector<rules::map::Decoration> objects;
    each_table(root, "object", [&](Value o) {
        const auto kind = text_at(o, "kind");
        const auto cell = numbers<2>(get(o, "cell"));
        if (!kind || !cell) return;
        for (const auto& k : OBJECT_KINDS)
            if (k.kind == *kind) {
                const auto sprite = low32(get(o, "sprite"));
                objects.push_back(rules::map::decoration((*cell)[0], (*cell)[1], k.type,
                                                         sprite ? static_cast<std::uint8_t>(*sprite) : k.sprite));
            }
    });
    auto map = rules::map::TileMap::from_codes(rules::map::Grid::Square, static_cast<std::int32_t>(width),
                                               static_cast<std::int32_t>(height), codes, std::move(objects));
    each_table(root, "building", [&](Value b) {
        const auto cell = numbers<2>(get(b, "cell"));
        if (!cell) return;
        std::int64_t w = 1, h = 1;
        if (auto size = numbers<2>(get(b, "size"))) {
            w = (*size)[0];
            h = (*size)[1];
        } else if (auto d = compile::default_footprint(text_at(b, "type").value_or(""))) {
            w = (*d)[0];
            h = (*d)[1];
        }
        if (w > h) ++h;
        if (w < 1 || h < 1) return;
        // Only the in-map part is walked, in 64 bits, so a huge size ends at once.
        const std::int64_t x = (*cell)[0], y = (*cell)[1];
        const std::int64_t x0 = std::max<std::int64_t>(x - w + 1, 0), x1 = std::min<std::int64_t>(x, map.width - 1);
        const std::int64_t y0 = std::max<std::int64_t>(y - h + 1, 0), y1 = std::min<std::int64_t>(y, map.height - 1);
        for (std::int64_t cy = y0; cy <= y1; ++cy)
            for (std::int64_t cx = x0; cx <= x1; ++cx) {
                const auto i = map.index(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy));
                map.land[i] = 3;
                map.water[i] = 3;
            }
    });
    return map;
}

namespace {

// The cells a walk reaches from a start, as runs of a row: a run is marked
// whole, then the rows above and below are read across its neighbours for
// open runs still to take. Cells sit in a grid with a closed ring around the
// map, so no step tests the bounds: 0 open land, 1 reached, 2 closed (no
// walking, or the ring). The reached set does not depend on the visiting
// order, so it is the set a cell-by-cell search finds.
class Runs {
public:
    Runs(std::vector<std::uint8_t>& state, std::size_t pw, bool square) : s_(state.data()), pw_(pw), square_(square) {}

    void from(std::size_t start) {
        s_[start] = 1;  // the start counts even off land
        stack_.push_back({start, start});
        if (s_[start - 1] == 0) take(start - 1);
        if (s_[start + 1] == 0) take(start + 1);
        while (!stack_.empty()) {
            const auto [l, r] = stack_.back();
            stack_.pop_back();
            // Square cells touch the row above and below one cell past each
            // end; offset rows touch two cells shifted by the row's parity.
            const std::size_t odd = square_ ? 0 : (l / pw_ - 1) % 2;
            const std::size_t lo = l - 1 + odd, hi = square_ ? r + 1 : r + odd;
            across(lo - pw_, hi - pw_);
            across(lo + pw_, hi + pw_);
        }
    }

private:
    struct Run {
        std::size_t l, r;
    };

    // Marks the open run through i and keeps it to read from; its end.
    std::size_t take(std::size_t i) {
        std::size_t l = i, r = i;
        while (s_[l - 1] == 0) --l;
        while (s_[r + 1] == 0) ++r;
        std::memset(s_ + l, 1, r - l + 1);
        stack_.push_back({l, r});
        return r;
    }
    void across(std::size_t lo, std::size_t hi) {
        for (std::size_t j = lo; j <= hi; ++j)
            if (s_[j] == 0) j = take(j);
    }

    std::uint8_t* s_;
    std::size_t pw_;
    bool square_;
    std::vector<Run> stack_;
};

}  // namespace

std::vector<const Site*> unreached(const rules::map::TileMap& map, std::int32_t hero_x, std::int32_t hero_y,
                                   const std::vector<Site>& sites) {
    const std::size_t w = static_cast<std::size_t>(map.width), h = static_cast<std::size_t>(map.height);
    const std::size_t pw = w + 2;
    const auto padded = [pw](std::int64_t x, std::int64_t y) {
        return static_cast<std::size_t>(y + 1) * pw + static_cast<std::size_t>(x + 1);
    };
    std::vector<std::uint8_t> closed;
    std::map<Cell, std::vector<std::uint8_t>> floods;
    const auto flood = [&](Cell from) -> const std::vector<std::uint8_t>& {
        auto [it, fresh] = floods.try_emplace(from);
        if (!fresh) return it->second;
        if (closed.empty()) {
            closed.assign(pw * (h + 2), 2);
            for (std::size_t y = 0; y < h; ++y) {
                const std::uint16_t* land = map.land.data() + y * w;
                std::uint8_t* row = closed.data() + (y + 1) * pw + 1;
                for (std::size_t x = 0; x < w; ++x) row[x] = land[x] != 0 ? 0 : 2;
            }
        }
        auto& seen = it->second;
        if (!map.inside(from[0], from[1])) {
            seen.assign(closed.size(), 2);
            return seen;
        }
        seen = closed;
        Runs(seen, pw, map.grid == rules::map::Grid::Square).from(padded(from[0], from[1]));
        return seen;
    };
    const auto reached_at = [&](const std::vector<std::uint8_t>& seen, std::int64_t x, std::int64_t y) {
        return seen[padded(x, y)] == 1;
    };
    std::vector<const Site*> out;
    for (const Site& s : sites) {
        const Cell from = s.origin.value_or(Cell{hero_x, hero_y});
        bool reached = false;
        if (const auto* a = std::get_if<Area>(&s.place)) {
            const std::int64_t x0 = std::max<std::int64_t>((*a)[0], 0), y0 = std::max<std::int64_t>((*a)[1], 0);
            const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{(*a)[0]} + (*a)[2], map.width);
            const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{(*a)[1]} + (*a)[3], map.height);
            if (x0 >= x1 || y0 >= y1) continue;
            const auto& seen = flood(from);
            for (std::int64_t y = y0; y < y1 && !reached; ++y)
                for (std::int64_t x = x0; x < x1 && !reached; ++x) reached = reached_at(seen, x, y);
        } else {
            const Cell c = std::get<Cell>(s.place);
            if (!map.inside(c[0], c[1])) continue;
            const auto& seen = flood(from);
            if (s.stand_on) {
                reached = reached_at(seen, c[0], c[1]);
            } else {
                for (int dy = -1; dy <= 1 && !reached; ++dy)
                    for (int dx = -1; dx <= 1 && !reached; ++dx) {
                        const std::int64_t x = std::int64_t{c[0]} + dx, y = std::int64_t{c[1]} + dy;
                        if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
                        reached = reached_at(seen, x, y);
                    }
            }
        }
        if (!reached) out.push_back(&s);
    }
    return out;
}

}  // namespace pack_tools::reach
