// The raw `ext.qmm` fields of buildings, armies and points. Each key names a
// field by its byte place in the record; the places of the fields the record
// types leave unnamed are this vocabulary's.
#include <algorithm>
#include <string>
#include <vector>

#include "authoring/pack_tools/compile/ext.hpp"
#include "authoring/pack_tools/compile/raw.hpp"
#include "authoring/pack_tools/compile/scenario.hpp"
#include "game/rules/world/map_bytes.hpp"

namespace pack_tools::compile {

namespace {

enum class Form : std::uint8_t { U8, I8, U16, Bytes, I8x4, U16s, Troops, Barracks, Text };

struct Field {
    std::string_view key;
    Form form;
    std::size_t at;  // byte place; for Text, which text (0 name, 1 second, 2 description)
    std::size_t n = 1;
};

// Sorted by key.
constexpr Field BUILDING[] = {
    {"artifact_slots", Form::U16s, 136, 64},
    {"barracks", Form::Barracks, 264},
    {"event_count", Form::U8, 288},
    {"event_slots", Form::U16s, 8, 64},
    {"garrison", Form::Troops, 314},
    {"garrison_ai_only", Form::U8, rules::world::map_bytes::building::GARRISON_AI_ONLY.offset},
    {"garrison_extra_defence", Form::U8, 332},
    {"has_barracks", Form::U8, 284},
    {"linked_building", Form::U8, 293},
    {"mana_max", Form::U8, 299},
    {"mana_per_day", Form::U8, 298},
    {"owner_army", Form::U8, 292},
    {"owner_name", Form::Text, 1},
    {"picture_type", Form::U8, 5},
    {"picture_variant", Form::U8, 4},
    {"price_max", Form::U16, 335},
    {"price_min", Form::U16, 333},
    {"random_artifacts_for_sale", Form::U8, 295},
    {"recruit_all_types", Form::U8, 285},
    {"relations", Form::I8x4, 338},
    {"spells_for_sale", Form::Bytes, 308, 6},
    {"stale_artifacts", Form::Bytes, 350, 6},
    {"start_for", Form::Bytes, 300, 3},
    {"unknown_286", Form::U16, 286},
    {"unknown_291", Form::U8, 291},
    {"unknown_302", Form::Bytes, 302, 6},
    {"unknown_342", Form::Bytes, 342, 8},
    {"unknown_352", Form::U8, 352},
    {"unknown_7", Form::U8, 7},
};

constexpr Field ARMY[] = {
    {"aggression", Form::I8, 69},
    {"artifacts", Form::Bytes, 50, 3},
    {"behaviour", Form::U8, 59},
    {"description", Form::Text, 2},
    {"exp_correction", Form::U8, 71},
    {"exp_like_player", Form::U8, 14},
    {"faction", Form::U8, 64},
    {"garrison_strength", Form::U8, 82},
    {"hire_bonus_exp", Form::U16, 19},
    {"home_building", Form::U8, 25},
    {"hunts_player_only", Form::U8, 77},
    {"id", Form::U8, 4},
    {"ignored_by_ai", Form::U8, 76},
    {"inactive", Form::U8, 63},
    {"leader_level", Form::U8, 27},
    {"leader_name", Form::Text, 1},
    {"leader_unit", Form::U8, 26},
    {"model", Form::U8, 5},
    {"named_character", Form::U8, 58},
    {"no_building_interest", Form::U8, 81},
    {"no_money", Form::U8, 62},
    {"no_random_targets", Form::U8, 78},
    {"no_socialising", Form::U8, 79},
    {"patrol_radius", Form::U8, 61},
    {"patrols", Form::U8, 60},
    {"relations", Form::I8x4, 65},
    {"respawn_all", Form::U8, 83},
    {"respawn_days", Form::U8, 70},
    {"ship", Form::U8, 13},
    {"speed_correction", Form::I8, 72},
    {"spell", Form::U8, 84},
    {"tactical_cost_1", Form::U16, 17},
    {"tactical_cost_2", Form::U16, 74},
    {"target_model", Form::U8, 85},
    {"troops", Form::Troops, 28},
    {"unknown_15", Form::Bytes, 15, 2},
    {"unknown_21", Form::Bytes, 21, 4},
    {"unknown_46", Form::Bytes, 46, 4},
    {"unknown_53", Form::Bytes, 53, 5},
    {"unknown_73", Form::U8, 73},
    {"unknown_8", Form::U8, 8},
    {"unknown_80", Form::U8, 80},
    {"unknown_86", Form::Bytes, 86, 3},
    {"unknown_9", Form::Bytes, 9, 4},
};

constexpr Field POINT[] = {
    {"active_duration", Form::U16, 36},
    {"event_count", Form::U8, 39},
    {"event_slots", Form::U16s, 8, 10},
    {"id", Form::U8, 4},
    {"model", Form::U8, 5},
    {"priorities", Form::U16s, 28, 4},
    {"serial", Form::U16, 6},
    {"unknown_41", Form::Bytes, 41, 58},
};

template <class R>
Compile<base::Unit> put(std::string_view where, const std::string& key, const Field& f, const Plain& v,
                        RawRecord<R>& raw, std::array<std::string*, 3> texts) {
    const auto ints = [&](std::size_t n, std::int64_t lo, std::int64_t hi) {
        return ext_ints(where, key, v, n, lo, hi);
    };
    switch (f.form) {
        case Form::U8:
        case Form::I8:
        case Form::U16: {
            const std::int64_t lo = f.form == Form::I8 ? -128 : 0;
            const std::int64_t hi = f.form == Form::I8 ? 127 : f.form == Form::U8 ? 255 : 65535;
            auto n = ext_int(where, key, v, lo, hi);
            if (!n) return base::err(std::move(n.error()));
            if (f.form == Form::U16) raw.u16(f.at, static_cast<std::uint16_t>(*n));
            else raw.u8(f.at, static_cast<std::uint8_t>(*n));
            return base::Unit{};
        }
        case Form::Bytes: {
            auto got = ints(f.n, 0, 255);
            if (!got) return base::err(std::move(got.error()));
            for (std::size_t i = 0; i < f.n; ++i) raw.u8(f.at + i, static_cast<std::uint8_t>((*got)[i]));
            return base::Unit{};
        }
        case Form::I8x4: {
            auto got = ext_i8_array(where, key, v);
            if (!got) return base::err(std::move(got.error()));
            for (std::size_t i = 0; i < 4; ++i) raw.u8(f.at + i, static_cast<std::uint8_t>((*got)[i]));
            return base::Unit{};
        }
        case Form::U16s: {
            // The 64-slot tables have their own reader; shorter ones read as many.
            std::vector<std::uint16_t> got;
            if (f.n == 64) {
                auto all = ext_u16_array(where, key, v);
                if (!all) return base::err(std::move(all.error()));
                got.assign(all->begin(), all->end());
            } else {
                auto some = ints(f.n, 0, 65535);
                if (!some) return base::err(std::move(some.error()));
                for (std::int64_t x : *some) got.push_back(static_cast<std::uint16_t>(x));
            }
            for (std::size_t i = 0; i < got.size(); ++i) raw.u16(f.at + 2 * i, got[i]);
            return base::Unit{};
        }
        case Form::Troops: {
            auto slots = ext_troop_slots(where, key, v);
            if (!slots) return base::err(std::move(slots.error()));
            std::copy(slots->begin(), slots->end(), raw.bytes.begin() + static_cast<std::ptrdiff_t>(f.at));
            return base::Unit{};
        }
        case Form::Text: {
            auto s = ext_string(where, key, v);
            if (!s) return base::err(std::move(s.error()));
            *texts[f.at] = std::move(*s);
            return base::Unit{};
        }
        case Form::Barracks: {
            const auto* a = std::get_if<pack::read::PlainArray>(&v.value);
            const std::string at = std::string(where) + ": ext.qmm field `" + key;
            if (!a) return fail(at + "` is not an array");
            if (a->size() != 6) return fail(at + "` holds " + std::to_string(a->size()) + " slots: 6 expected");
            std::array<std::uint8_t, 18> slots{};
            for (std::size_t s = 0; s < 6; ++s) {
                const std::string k = key + "[" + std::to_string(s) + "]";
                const auto* t = std::get_if<pack::read::FreeTable>(&(*a)[s].value);
                if (!t) return fail(std::string(where) + ": ext.qmm field `" + k + "` is not a table");
                for (const auto& [name, e] : *t) {
                    const std::size_t place = name == "unit"          ? 0
                                              : name == "start_count" ? 1
                                              : name == "max_count"   ? 2
                                                                      : 3;
                    if (place == 3)
                        return fail(std::string(where) + ": ext.qmm field `" + k + "` has an unknown field `" + name +
                                    "`");
                    auto n = ext_int(where, k + "." + name, e, 0, 255);
                    if (!n) return base::err(std::move(n.error()));
                    slots[s * 3 + place] = static_cast<std::uint8_t>(*n);
                }
            }
            std::copy(slots.begin(), slots.end(), raw.bytes.begin() + static_cast<std::ptrdiff_t>(f.at));
            return base::Unit{};
        }
    }
    return base::Unit{};
}

template <class R, std::size_t N>
Compile<base::Unit> apply(std::string_view where, std::string_view label,
                          const std::optional<pack::read::FreeTable>& ext, const Field (&table)[N], R& record,
                          std::array<std::string*, 3> texts) {
    if (!ext) return base::Unit{};
    const auto q = ext->find("qmm");
    if (q == ext->end()) return base::Unit{};
    const auto* t = std::get_if<pack::read::FreeTable>(&q->second.value);
    if (!t) return fail(std::string(where) + ": " + std::string(label) + ": ext.qmm is not a table");
    // Written into a copy, so a failing key leaves the record as it was.
    R copy = record;
    RawRecord<R> raw(copy);
    std::array<std::string, 3> text_copy;
    for (std::size_t i = 0; i < 3; ++i)
        if (texts[i]) text_copy[i] = *texts[i];
    std::array<std::string*, 3> into{&text_copy[0], &text_copy[1], &text_copy[2]};
    for (const auto& named : *t) {
        const auto& name = named.first;  // not bound: clang 14 cannot capture a structured binding
        const auto& v = named.second;
        const Field* f =
            std::find_if(std::begin(table), std::end(table), [&](const Field& x) { return x.key == name; });
        if (f == std::end(table))
            return fail(std::string(where) + ": " + std::string(label) + ": unknown ext.qmm field `" + name + "`");
        auto done = put(where, std::string(label) + "." + name, *f, v, raw, into);
        if (!done) return done;
    }
    raw.done();
    for (std::size_t i = 0; i < 3; ++i)
        if (texts[i]) *texts[i] = std::move(text_copy[i]);
    // The texts were read back from the record; take the changed ones.
    if constexpr (requires { copy.name; }) {
        copy.name = *texts[0];
        copy.description = *texts[2];
    }
    if constexpr (requires { copy.owner_name; }) copy.owner_name = *texts[1];
    if constexpr (requires { copy.leader_name; }) copy.leader_name = *texts[1];
    record = std::move(copy);
    return base::Unit{};
}

// The bytes a field's form covers from its place; a text covers none.
std::size_t width_of(const Field& f) {
    switch (f.form) {
        case Form::U8:
        case Form::I8: return 1;
        case Form::U16: return 2;
        case Form::Bytes: return f.n;
        case Form::I8x4: return 4;
        case Form::U16s: return 2 * f.n;
        case Form::Troops:
        case Form::Barracks: return 18;
        case Form::Text: return 0;
    }
    return 0;
}

// Each given key's bytes, written alone over a blank record; a value that
// does not read is left to the compile to refuse.
template <class R, std::size_t N>
std::vector<RawClash> clashes_in(const std::optional<pack::read::FreeTable>& ext, const Field (&table)[N]) {
    std::vector<RawClash> out;
    if (!ext) return out;
    const auto q = ext->find("qmm");
    if (q == ext->end()) return out;
    const auto* t = std::get_if<pack::read::FreeTable>(&q->second.value);
    if (!t) return out;
    struct Written {
        const Field* field;
        std::array<std::uint8_t, R::SIZE> bytes;
    };
    std::vector<Written> written;
    for (const auto& named : *t) {
        const auto& name = named.first;
        const Field* f =
            std::find_if(std::begin(table), std::end(table), [&](const Field& x) { return x.key == name; });
        if (f == std::end(table) || width_of(*f) == 0) continue;
        R blank;
        RawRecord<R> raw(blank);
        std::string a, b, c;
        if (!put("", name, *f, named.second, raw, {&a, &b, &c})) continue;
        written.push_back({f, raw.bytes});
    }
    for (std::size_t i = 0; i < written.size(); ++i)
        for (std::size_t j = i + 1; j < written.size(); ++j) {
            const Field& x = *written[i].field;
            const Field& y = *written[j].field;
            const std::size_t from = std::max(x.at, y.at), to = std::min(x.at + width_of(x), y.at + width_of(y));
            for (std::size_t at = from; at < to; ++at)
                if (written[i].bytes[at] != written[j].bytes[at]) {
                    out.push_back({x.key, y.key, at});
                    break;
                }
        }
    return out;
}

template <std::size_t N>
std::vector<std::string_view> names_of(const Field (&table)[N]) {
    std::vector<std::string_view> out;
    for (const Field& f : table) out.push_back(f.key);
    return out;
}

}  // namespace

std::vector<RawClash> raw_clashes(std::string_view record, const std::optional<pack::read::FreeTable>& ext) {
    if (record == "building") return clashes_in<qm::qmm::Building>(ext, BUILDING);
    if (record == "army") return clashes_in<qm::qmm::Army>(ext, ARMY);
    if (record == "point") return clashes_in<qm::qmm::Point>(ext, POINT);
    return {};
}

std::vector<std::string_view> raw_names(std::string_view record) {
    if (record == "building") return names_of(BUILDING);
    if (record == "army") return names_of(ARMY);
    if (record == "point") return names_of(POINT);
    return {};
}

Compile<base::Unit> raw_building(std::string_view where, std::string_view label, const pack::map::BuildingSpec& spec,
                                 qm::qmm::Building& record) {
    std::string name = record.name, owner = record.owner_name, description = record.description;
    return apply(where, label, spec.ext, BUILDING, record, {&name, &owner, &description});
}

Compile<base::Unit> raw_army(std::string_view where, std::string_view label, const pack::map::ArmySpec& spec,
                             qm::qmm::Army& record) {
    std::string name = record.name, leader = record.leader_name, description = record.description;
    return apply(where, label, spec.ext, ARMY, record, {&name, &leader, &description});
}

Compile<base::Unit> raw_point(std::string_view where, std::string_view label, const pack::map::PointSpec& spec,
                              qm::qmm::Point& record) {
    return apply(where, label, spec.ext, POINT, record, {nullptr, nullptr, nullptr});
}

}  // namespace pack_tools::compile
