// What a campaign carries from a won map into the next one: the hero, the
// army, gold, mana, spells, pack, map flags, journal and chronicle. Kept in
// the new game (save key "carried") so that its map can be restarted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/record/record.hpp"
#include "game/rules/chronicle/chronicle.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/content/kinds.hpp"
#include "game/rules/items/inventory_json.hpp"
#include "game/rules/journal/history.hpp"
#include "game/rules/units/unit_json.hpp"

namespace rules::script {

struct NextMap {
    content::ExperimentalRules experimental;
    std::string name;
    std::optional<std::pair<std::int16_t, std::int16_t>> branch;
    std::optional<std::int32_t> gold;
    std::optional<std::int32_t> mana;
    bool fame = false;
    units::Unit hero;
    std::optional<std::vector<std::uint8_t>> spells;
    bool hero_items = false;
    std::optional<items::Inventory> inventory;
    std::optional<std::vector<units::Unit>> army;
    std::string flags;  // the map flags as text
    content::HeroClass hero_class = content::HeroClass::Knight;
    std::optional<std::string> hero_name;
    std::optional<std::uint8_t> figure;
    journal::History journal;
    chronicle::Chronicle chronicle;
    bool operator==(const NextMap&) const = default;
};

template <class = void>
const auto& describe(record::Of<NextMap>) {
    using record::field;
    using N = NextMap;
    static const auto d =
        record::fields<N>("NextMap", field("experimental", &N::experimental).or_default(), field("name", &N::name),
                          field("branch", &N::branch), field("gold", &N::gold), field("mana", &N::mana),
                          field("fame", &N::fame).or_default(), field("hero", &N::hero), field("spells", &N::spells),
                          field("hero_items", &N::hero_items), field("inventory", &N::inventory),
                          field("army", &N::army), field("flags", &N::flags), field("class", &N::hero_class),
                          field("hero_name", &N::hero_name), field("figure", &N::figure), field("journal", &N::journal),
                          field("chronicle", &N::chronicle).or_default())
            .object_only();
    return d;
}

// A branch's map name: the two numbers in place of the leading "N-M" of
// the next-map text, or "a-b" alone when the text does not start so.
std::string branch_name(std::string_view text, std::int16_t a, std::int16_t b);

// Whether a next-map name is a bare map name: no folder separators, no
// "..", no drive or NUL. Map data names it, so it is outside input.
bool bare_map_name(std::string_view name);

}  // namespace rules::script
