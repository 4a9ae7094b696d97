// Any TOML value under every raw key: each value of the document is tried
// under every map-level, hero, building, army, point and object key; a
// refusal leaves the record as it was.
#include <cstdint>
#include <string>

#include "support/authoring/pack_tools/compile/fixture.hpp"
#include "authoring/pack_tools/compile/ext.hpp"
#include "authoring/pack_tools/compile/objects.hpp"
#include "authoring/pack_tools/compile/scenario.hpp"

namespace {
void check(bool holds) {
    if (!holds) __builtin_trap();
}

pack::read::FreeTable qmm(const std::string& key, const pack::read::Plain& v) {
    pack::read::FreeTable inner{{key, v}};
    return pack::read::FreeTable{{"qmm", pack::read::Plain{inner}}};
}

template <class Spec, class Record, class Apply>
void try_record(const char* kind, const pack::read::Plain& v, Spec spec, Record record, Apply apply) {
    for (std::string_view key : pack_tools::compile::raw_names(kind)) {
        spec.ext = qmm(std::string(key), v);
        Record r = record;
        if (!apply("W", "r[0]", spec, r)) check(r == record);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc =
        pack::read::read_file<pack::read::FreeTable>(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    static const char* MAP_KEYS[] = {"next_map",      "campaign_name",          "generator_seed", "unknown_0x34",
                                     "start_time",    "victory_event",          "unknown_0xd4",   "defeat_event",
                                     "unknown_0xda",  "named_character_slots",  "scenario_kind",  "carry_over",
                                     "unknown_0x117", "scenario_picture_index", "unknown_0x121",  "named_characters"};
    for (const auto& [name, v] : *doc) {
        auto map = morvek_test::pack_compile::map_file();
        for (const char* key : MAP_KEYS) {
            map.ext = qmm(key, v);
            qm::qmm::Header h;
            std::string next, campaign;
            (void)pack_tools::compile::apply_ext("W", map, h, next, campaign);
        }
        map.ext.reset();
        for (const char* key : {"heroes", "unoffered", name.c_str()}) {
            map.hero.ext = qmm(key, v);
            qm::qmm::Header h;
            std::string next, campaign;
            (void)pack_tools::compile::apply_ext("W", map, h, next, campaign);
        }
        (void)pack_tools::compile::ext_named_characters("W", v);
        (void)pack_tools::compile::ext_hero_preset("W", "k", v);
        try_record("building", v, morvek_test::pack_compile::building("b", "fort"), qm::qmm::Building{},
                   pack_tools::compile::raw_building);
        try_record("army", v, morvek_test::pack_compile::army("a"), qm::qmm::Army{}, pack_tools::compile::raw_army);
        try_record("point", v, pack::map::PointSpec{}, qm::qmm::Point{}, pack_tools::compile::raw_point);
        pack::map::ObjectSpec o;
        o.sprite = 1;
        o.ext = qmm("class", v);
        (void)pack_tools::compile::object_of("W", o);
    }
    return 0;
}
