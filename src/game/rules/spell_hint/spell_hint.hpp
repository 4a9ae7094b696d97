// A spell explained in the source game's own words: one line per effect, the
// life it costs and the time an active spell has left. The texts come from
// the caller's lookup of the source game's text keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/data/spells.hpp"

namespace rules::spell_hint {

using Lookup = std::function<std::string(std::string_view key)>;

struct EffectEntry {
    std::string text;
    bool good = false;
    bool operator==(const EffectEntry&) const = default;
};

std::vector<EffectEntry> effect_entries(const qm::data::SpellDef& spell, const Lookup& lookup);
std::optional<std::string> life_lost_line(const qm::data::SpellDef& spell, int32_t amount, const Lookup& lookup);
std::string time_left_line(uint64_t minutes, const Lookup& lookup);
std::string duration_words(uint64_t minutes, const Lookup& lookup);

}  // namespace rules::spell_hint
