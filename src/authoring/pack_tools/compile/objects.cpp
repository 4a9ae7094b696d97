#include "authoring/pack_tools/compile/objects.hpp"

#include <algorithm>
#include <numeric>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/pack_tools/compile/ext.hpp"

namespace pack_tools::compile {

namespace {

struct Kind {
    std::string_view word;
    std::uint8_t object_class;
    std::uint8_t sprite;
};
constexpr std::array<Kind, 6> OBJECT_KINDS = {{{"hills", 1, 10},
                                               {"mountains", 5, 10},
                                               {"stones", 8, 10},
                                               {"trees", 9, 0},
                                               {"dead_trees", 10, 108},
                                               {"thicket", 11, 0}}};

struct BuildingKind {
    std::string_view word;
    std::uint32_t across, down;
};
// In code order.
constexpr std::array<BuildingKind, 16> BUILDING_KINDS = {{{"palace", 1, 1},
                                                          {"town", 9, 9},
                                                          {"village", 4, 4},
                                                          {"castle", 4, 4},
                                                          {"fort", 2, 2},
                                                          {"tavern", 2, 2},
                                                          {"market", 2, 2},
                                                          {"church", 2, 2},
                                                          {"smithy", 1, 1},
                                                          {"shipyard", 3, 4},
                                                          {"altar", 3, 3},
                                                          {"dungeon_entrance", 2, 2},
                                                          {"ruins", 2, 2},
                                                          {"stone_bridge", 1, 1},
                                                          {"wooden_bridge", 1, 1},
                                                          {"obelisk", 1, 1}}};

}  // namespace

std::optional<std::uint8_t> building_code(std::string_view word) {
    for (std::size_t i = 0; i < BUILDING_KINDS.size(); ++i)
        if (BUILDING_KINDS[i].word == word) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<std::array<std::uint32_t, 2>> default_footprint(std::string_view word) {
    const auto code = building_code(word);
    if (!code) return std::nullopt;
    return std::array<std::uint32_t, 2>{BUILDING_KINDS[*code].across, BUILDING_KINDS[*code].down};
}

base::Result<qm::qmm::MapObject, pack::diag::Report> object_of(std::string_view where,
                                                               const pack::map::ObjectSpec& spec) {
    qm::qmm::MapObject o;
    o.x = static_cast<std::uint16_t>(spec.cell.x);
    o.y = static_cast<std::uint16_t>(spec.cell.y);
    if (spec.kind) {
        for (const Kind& k : OBJECT_KINDS)
            if (k.word == *spec.kind) {
                o.sprite = spec.sprite.value_or(k.sprite);
                o.object_class = k.object_class;
                return o;
            }
        return base::err(one_error(std::string(where) + ": object kind `" + *spec.kind + "`"));
    }
    const std::string at = std::string(where) + ": object at (" + std::to_string(spec.cell.x) + ", " +
                           std::to_string(spec.cell.y) + "): ";
    if (!spec.ext) return base::err(one_error(at + "a raw object needs `object.ext.qmm` (class)"));
    const auto q = spec.ext->find("qmm");
    if (q == spec.ext->end()) return base::err(one_error(at + "`object.ext.qmm` is missing its `qmm` table"));
    const auto* t = std::get_if<pack::read::FreeTable>(&q->second.value);
    if (!t) return base::err(one_error(at + "`object.ext.qmm` is not a table"));
    const auto c = t->find("class");
    if (c == t->end() || t->size() != 1) {
        std::string other = "?";
        for (const auto& [k, v] : *t)
            if (k != "class") {
                other = k;
                break;
            }
        return base::err(one_error(at + "unknown or missing ext.qmm field `" + other + "`"));
    }
    auto cls = ext_int(where, "class", c->second, 0, 255);
    if (!cls) return base::err(std::move(cls.error()));
    if (!spec.sprite) return base::err(one_error(at + "a raw object needs a sprite"));
    o.sprite = *spec.sprite;
    o.object_class = static_cast<std::uint8_t>(*cls);
    return o;
}

Ordered order_objects(std::vector<qm::qmm::MapObject> objects, bool sort) {
    std::vector<std::uint32_t> index(objects.size());
    std::iota(index.begin(), index.end(), 0u);
    if (sort) {
        // Row, column and table index in one key: unique keys sort stably.
        std::vector<std::uint64_t> keys(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i)
            keys[i] = std::uint64_t{objects[i].y} << 48 | std::uint64_t{objects[i].x} << 32 | i;
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < keys.size(); ++i) index[i] = static_cast<std::uint32_t>(keys[i]);
    }
    Ordered out;
    out.objects.reserve(objects.size());
    out.position.resize(objects.size());
    for (std::size_t place = 0; place < index.size(); ++place) {
        out.objects.push_back(objects[index[place]]);
        out.position[index[place]] = static_cast<std::uint32_t>(place);
    }
    return out;
}

inline const auto& keys(pack::read::Of<Fragment>) {
    static const auto k = pack::read::record<Fragment>("Fragment", pack::read::defaulted("object", &Fragment::object));
    return k;
}

base::Result<std::vector<qm::qmm::MapObject>, std::string> objects_of_fragment(std::string_view where,
                                                                               std::string_view text) {
    auto fragment = pack::read::read_file<Fragment>(text);
    if (!fragment) return base::err(fragment.error().message);
    std::vector<qm::qmm::MapObject> out;
    out.reserve(fragment->object.size());
    for (const pack::map::ObjectSpec& spec : fragment->object) {
        auto o = object_of(where, spec);
        if (!o) return base::err(std::string("an object the compile refuses"));
        out.push_back(*o);
    }
    return out;
}

}  // namespace pack_tools::compile
