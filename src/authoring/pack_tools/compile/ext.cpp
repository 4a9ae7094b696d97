#include "authoring/pack_tools/compile/ext.hpp"

#include <optional>

#include "authoring/pack_tools/compile/compile.hpp"

namespace pack_tools::compile {

namespace {

using pack::read::FreeTable;
using pack::read::PlainArray;

std::string field(std::string_view where, std::string_view key, std::string_view rest) {
    return std::string(where) + ": ext.qmm field `" + std::string(key) + "`" + std::string(rest);
}

const PlainArray* array_of(const Plain& v) { return std::get_if<PlainArray>(&v.value); }
const FreeTable* table_of(const Plain& v) { return std::get_if<FreeTable>(&v.value); }

std::string sub(std::string_view key, std::string_view name) { return std::string(key) + "." + std::string(name); }
std::string at(std::string_view key, std::size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

void put32(std::array<std::uint8_t, 4>& out, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One troop slot from a table of unit, level and count.
Ext<qm::qmm::TroopSlot> troop_slot(std::string_view where, std::string_view key, const Plain& value) {
    const FreeTable* t = table_of(value);
    if (!t) return fail(field(where, key, " is not a table"));
    qm::qmm::TroopSlot slot;
    for (const auto& [name, v] : *t) {
        std::uint8_t* to = name == "unit"    ? &slot.unit
                           : name == "level" ? &slot.level
                           : name == "count" ? &slot.count
                                             : nullptr;
        if (!to) return fail(field(where, key, " has an unknown field `" + name + "`"));
        auto n = ext_int(where, sub(key, name), v, 0, 255);
        if (!n) return base::err(std::move(n.error()));
        *to = static_cast<std::uint8_t>(*n);
    }
    return slot;
}

template <std::size_t N, class T>
Ext<base::Unit> into(Ext<std::array<std::uint8_t, N>> got, T* out) {
    if (!got) return base::err(std::move(got.error()));
    std::copy(got->begin(), got->end(), out);
    return base::Unit{};
}

Ext<base::Unit> map_key(std::string_view where, const std::string& key, const Plain& v, qm::qmm::Header& h,
                        std::string& next_map, std::string& campaign_name) {
    const auto u32 = [&](auto&& write) -> Ext<base::Unit> {
        auto n = ext_int(where, key, v, 0, 4294967295LL);
        if (!n) return base::err(std::move(n.error()));
        write(static_cast<std::uint32_t>(*n));
        return base::Unit{};
    };
    const auto bytes = [&](std::size_t n, std::uint8_t* to) -> Ext<base::Unit> {
        auto got = ext_ints(where, key, v, n, 0, 255);
        if (!got) return base::err(std::move(got.error()));
        for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<std::uint8_t>((*got)[i]);
        return base::Unit{};
    };
    const auto u16 = [&](std::uint16_t& to) -> Ext<base::Unit> {
        auto n = ext_int(where, key, v, 0, 65535);
        if (!n) return base::err(std::move(n.error()));
        to = static_cast<std::uint16_t>(*n);
        return base::Unit{};
    };
    const auto u8 = [&](std::uint8_t& to) -> Ext<base::Unit> {
        auto n = ext_int(where, key, v, 0, 255);
        if (!n) return base::err(std::move(n.error()));
        to = static_cast<std::uint8_t>(*n);
        return base::Unit{};
    };
    const auto text = [&](std::string& to) -> Ext<base::Unit> {
        auto s = ext_string(where, key, v);
        if (!s) return base::err(std::move(s.error()));
        to = std::move(*s);
        return base::Unit{};
    };
    // Header bytes 0x110 to 0x11B sit in unknown_272, 0x120 to 0x12E in unknown_288.
    if (key == "next_map") return text(next_map);
    if (key == "campaign_name") return text(campaign_name);
    if (key == "generator_seed") return u32([&](std::uint32_t n) { put32(h.unknown_20, n); });
    if (key == "unknown_0x34") return u32([&](std::uint32_t n) { put32(h.unknown_52, n); });
    if (key == "start_time") return u32([&](std::uint32_t n) { h.start_value = n; });
    if (key == "victory_event") return u16(h.victory_event);
    if (key == "unknown_0xd4") return bytes(4, h.unknown_212.data());
    if (key == "defeat_event") return u16(h.defeat_event);
    if (key == "unknown_0xda") return bytes(4, h.unknown_218.data());
    if (key == "named_character_slots") return bytes(32, h.character_units.data());
    if (key == "scenario_kind") return u8(h.scenario_kind);
    if (key == "carry_over") return bytes(7, h.unknown_272.data());
    if (key == "unknown_0x117") return bytes(5, h.unknown_272.data() + 7);
    if (key == "scenario_picture_index") return u8(h.unknown_288[0]);
    if (key == "unknown_0x121") return bytes(14, h.unknown_288.data() + 1);
    if (key == "named_characters") return base::Unit{};
    return fail(std::string(where) + ": unknown ext.qmm field `" + key + "`");
}

std::optional<std::size_t> class_slot(std::string_view word) {
    if (word == "knight") return 0;
    if (word == "archmage") return 1;
    if (word == "ranger") return 2;
    return std::nullopt;
}

}  // namespace

Ext<std::int64_t> ext_int(std::string_view where, std::string_view key, const Plain& value, std::int64_t lowest,
                          std::int64_t highest) {
    const auto* n = std::get_if<toml_doc::Integer>(&value.value);
    if (!n) return fail(field(where, key, " is not an integer"));
    const std::optional<long long> v = n->as_i64();
    if (!v || *v < lowest || *v > highest)
        return fail(
            field(where, key, " is out of range (" + std::to_string(lowest) + "..=" + std::to_string(highest) + ")"));
    return static_cast<std::int64_t>(*v);
}

Ext<std::string> ext_string(std::string_view where, std::string_view key, const Plain& value) {
    const auto* s = std::get_if<std::string>(&value.value);
    if (!s) return fail(field(where, key, " is not a string"));
    // The map file ends each text at its NUL.
    if (s->find('\0') != std::string::npos) return fail(field(where, key, " holds a NUL character"));
    return *s;
}

Ext<std::vector<std::int64_t>> ext_ints(std::string_view where, std::string_view key, const Plain& value, std::size_t n,
                                        std::int64_t lowest, std::int64_t highest) {
    const PlainArray* a = array_of(value);
    if (!a) return fail(field(where, key, " is not an array of " + std::to_string(n) + " integers"));
    if (a->size() != n)
        return fail(
            field(where, key, " holds " + std::to_string(a->size()) + " values: " + std::to_string(n) + " expected"));
    std::vector<std::int64_t> out;
    out.reserve(n);
    for (const Plain& e : *a) {
        auto v = ext_int(where, key, e, lowest, highest);
        if (!v) return base::err(std::move(v.error()));
        out.push_back(*v);
    }
    return out;
}

Ext<std::array<std::int8_t, 4>> ext_i8_array(std::string_view where, std::string_view key, const Plain& value) {
    auto v = ext_ints(where, key, value, 4, -128, 127);
    if (!v) return base::err(std::move(v.error()));
    std::array<std::int8_t, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::int8_t>((*v)[i]);
    return out;
}

Ext<std::array<std::uint16_t, 64>> ext_u16_array(std::string_view where, std::string_view key, const Plain& value) {
    auto v = ext_ints(where, key, value, 64, 0, 65535);
    if (!v) return base::err(std::move(v.error()));
    std::array<std::uint16_t, 64> out{};
    for (std::size_t i = 0; i < 64; ++i) out[i] = static_cast<std::uint16_t>((*v)[i]);
    return out;
}

Ext<std::array<std::uint8_t, 18>> ext_troop_slots(std::string_view where, std::string_view key, const Plain& value) {
    const PlainArray* a = array_of(value);
    if (!a) return fail(field(where, key, " is not an array"));
    if (a->size() != 6) return fail(field(where, key, " holds " + std::to_string(a->size()) + " slots: 6 expected"));
    std::array<std::uint8_t, 18> out{};
    for (std::size_t i = 0; i < 6; ++i) {
        auto slot = troop_slot(where, at(key, i), (*a)[i]);
        if (!slot) return base::err(std::move(slot.error()));
        out[i * 3] = slot->unit;
        out[i * 3 + 1] = slot->level;
        out[i * 3 + 2] = slot->count;
    }
    return out;
}

Ext<std::vector<std::pair<std::string, std::uint8_t>>> ext_named_characters(std::string_view where,
                                                                            const Plain& value) {
    constexpr std::string_view key = "named_characters";
    const PlainArray* a = array_of(value);
    if (!a) return fail(field(where, key, " is not an array"));
    std::vector<std::pair<std::string, std::uint8_t>> out;
    for (std::size_t i = 0; i < a->size(); ++i) {
        const std::string k = at(key, i);
        const FreeTable* t = table_of((*a)[i]);
        if (!t) return fail(field(where, k, " is not a table"));
        std::optional<std::string> name;
        std::optional<std::uint8_t> unit;
        for (const auto& [n, v] : *t) {
            if (n == "name") {
                auto s = ext_string(where, sub(k, n), v);
                if (!s) return base::err(std::move(s.error()));
                name = std::move(*s);
            } else if (n == "unit") {
                auto u = ext_int(where, sub(k, n), v, 0, 255);
                if (!u) return base::err(std::move(u.error()));
                unit = static_cast<std::uint8_t>(*u);
            } else {
                return fail(field(where, k, " has an unknown field `" + n + "`"));
            }
        }
        if (!name) return fail(field(where, k, " is missing `name`"));
        if (!unit) return fail(field(where, k, " is missing `unit`"));
        out.emplace_back(std::move(*name), *unit);
    }
    return out;
}

Ext<qm::qmm::HeroClass> ext_hero_preset(std::string_view where, std::string_view key, const Plain& value) {
    const FreeTable* t = table_of(value);
    if (!t) return fail(field(where, key, " is not a table"));
    qm::qmm::HeroClass r;
    for (const auto& named : *t) {
        const auto& name = named.first;  // not bound: clang 14 cannot capture a structured binding
        const auto& v = named.second;
        const std::string k = sub(key, name);
        Ext<base::Unit> done = base::Unit{};
        const auto u32 = [&](auto&& write) -> Ext<base::Unit> {
            auto n = ext_int(where, k, v, 0, 4294967295LL);
            if (!n) return base::err(std::move(n.error()));
            write(static_cast<std::uint32_t>(*n));
            return base::Unit{};
        };
        if (name == "unknown_0") done = u32([&](std::uint32_t n) { put32(r.unknown_0, n); });
        else if (name == "unknown_4") done = u32([&](std::uint32_t n) { put32(r.unknown_4, n); });
        else if (name == "gold") done = u32([&](std::uint32_t n) { r.gold = n; });
        else if (name == "mana") done = u32([&](std::uint32_t n) { r.mana = n; });
        else if (name == "start_building" || name == "x" || name == "y") {
            auto n = ext_int(where, k, v, 0, name == "start_building" ? 255 : 65535);
            if (!n) return base::err(std::move(n.error()));
            if (name == "start_building") r.start_building = static_cast<std::uint8_t>(*n);
            else if (name == "x") r.start_x = static_cast<std::uint16_t>(*n);
            else r.start_y = static_cast<std::uint16_t>(*n);
        } else if (name == "unknown_17") done = into(ext_bytes<2>(where, k, v), r.unknown_17.data());
        else if (name == "artifacts") done = into(ext_bytes<3>(where, k, v), r.artefacts.data());
        else if (name == "spells") done = into(ext_bytes<6>(where, k, v), r.spells.data());
        else if (name == "troops") {
            const PlainArray* a = array_of(v);
            if (!a) return fail(field(where, k, " is not an array"));
            if (a->size() > 6)
                return fail(field(where, k, " holds " + std::to_string(a->size()) + " slots: 6 at most"));
            for (std::size_t i = 0; i < a->size(); ++i) {
                auto slot = troop_slot(where, at(k, i), (*a)[i]);
                if (!slot) return base::err(std::move(slot.error()));
                r.troops[i] = *slot;
            }
        } else {
            return fail(std::string(where) + ": unknown ext.qmm field `" + k + "`");
        }
        if (!done) return base::err(std::move(done.error()));
    }
    for (const char* name : {"unknown_0", "unknown_4", "gold", "mana", "start_building", "unknown_17", "troops", "x",
                             "y", "artifacts", "spells"})
        if (!t->contains(name)) return fail(field(where, key, std::string(" is missing `") + name + "`"));
    return r;
}

Ext<base::Unit> apply_ext(std::string_view where, const pack::map::MapFile& map, qm::qmm::Header& header,
                          std::string& next_map, std::string& campaign_name) {
    if (map.ext) {
        if (auto q = map.ext->find("qmm"); q != map.ext->end()) {
            const FreeTable* t = table_of(q->second);
            if (!t) return fail(std::string(where) + ": ext.qmm is not a table");
            for (const auto& [key, v] : *t) {
                auto done = map_key(where, key, v, header, next_map, campaign_name);
                if (!done) return done;
            }
        }
    }
    if (!map.hero.ext) return base::Unit{};
    const auto q = map.hero.ext->find("qmm");
    if (q == map.hero.ext->end()) return base::Unit{};
    const FreeTable* t = table_of(q->second);
    if (!t) return fail(std::string(where) + ": hero ext.qmm is not a table");
    const std::string hero = std::string(where) + ": hero ext.qmm";
    for (const auto& [key, v] : *t) {
        if (key == "heroes") {
            const PlainArray* a = array_of(v);
            if (!a) return fail(hero + " field `heroes` is not an array");
            if (a->size() != map.hero.classes.size())
                return fail(hero + " `heroes` holds " + std::to_string(a->size()) +
                            " presets: " + std::to_string(map.hero.classes.size()) + " offered classes");
            for (std::size_t i = 0; i < a->size(); ++i) {
                const auto slot = class_slot(map.hero.classes[i]);
                if (!slot) return fail(std::string(where) + ": hero class `" + map.hero.classes[i] + "` is unknown");
                auto preset = ext_hero_preset(where, at("heroes", i), (*a)[i]);
                if (!preset) return base::err(std::move(preset.error()));
                header.hero_classes[*slot] = *preset;
            }
        } else if (key == "unoffered") {
            const PlainArray* a = array_of(v);
            if (!a) return fail(hero + " field `unoffered` is not an array");
            for (std::size_t i = 0; i < a->size(); ++i) {
                const std::string k = at("unoffered", i);
                const FreeTable* e = table_of((*a)[i]);
                if (!e) return fail(hero + " field `" + k + "` is not a table");
                const auto s = e->find("slot");
                if (s == e->end()) return fail(hero + " field `" + k + "` is missing `slot`");
                auto slot = ext_int(where, sub(k, "slot"), s->second, 0, 2);
                if (!slot) return base::err(std::move(slot.error()));
                for (const std::string& word : map.hero.classes)
                    if (class_slot(word) == static_cast<std::size_t>(*slot))
                        return fail(hero + " field `" + k + "`: slot " + std::to_string(*slot) + " is offered");
                FreeTable rest = *e;
                rest.erase("slot");
                auto preset = ext_hero_preset(where, k, Plain{std::move(rest)});
                if (!preset) return base::err(std::move(preset.error()));
                header.hero_classes[static_cast<std::size_t>(*slot)] = *preset;
            }
        } else {
            return fail(std::string(where) + ": unknown hero ext.qmm field `" + key + "`");
        }
    }
    return base::Unit{};
}

}  // namespace pack_tools::compile
