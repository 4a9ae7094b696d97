// The run mark: how cleanly one play-through was played. It only ever gets
// worse during play; marks read from older files are regraded on reading.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/record/record.hpp"

namespace rules::content {
struct ExperimentalRules;
}

namespace rules::marks {

// A worse grade compares greater.
enum class Level : std::uint8_t { Green, Fixes, Grey, Yellow, Red };

// Why a mark has its level.
struct Honest {
    bool operator==(const Honest&) const = default;
};
struct Cheat {
    std::string text;
    bool operator==(const Cheat&) const = default;
};
struct Rule {
    std::string text;
    bool operator==(const Rule&) const = default;
};
struct Setting {
    std::string text;
    bool operator==(const Setting&) const = default;
};
struct Unknown {
    bool operator==(const Unknown&) const = default;
};
using Reason = std::variant<Honest, Cheat, Rule, Setting, Unknown>;

// A noted setting: (name, value).
using SettingPair = std::pair<std::string, std::string>;

struct RunMark {
    Level level = Level::Green;
    Reason reason = Honest{};
    std::vector<SettingPair> settings;

    // Takes level and reason when level is strictly worse; whether it changed.
    bool worsen(Level level, Reason reason);
    // Folds another mark in: its level when worse, its new setting names.
    void absorb(const RunMark& other);
    // Replaces the value of a pair of that name, or appends the pair.
    void note_setting(std::string name, std::string value);

    bool operator==(const RunMark&) const = default;
};

// The mark under the current grading (grey is no longer given).
RunMark regrade(RunMark mark);

// The rule switches in the order the grading policy looks at them, with
// their titles: seven rule changes, then twelve fixes.
inline constexpr std::size_t RULE_COUNT = 19;
inline constexpr std::size_t RULE_CHANGES = 7;
struct RuleTitle {
    const char* title;
    int inherited_bit;  // -1: never excused
};
extern const RuleTitle RULE_TITLES[RULE_COUNT];

// What the grading policy reads of a play-through: whether the cheat console
// was used, which switches are on (in RULE_TITLES order) and the rules'
// inherited mask.
struct PlayState {
    bool cheats_used = false;
    std::span<const bool> rules_on;  // RULE_COUNT flags; missing ones are off
    std::uint32_t inherited = 0;
};

// The switches of a play-through's rule set in RULE_TITLES order.
std::array<bool, RULE_COUNT> rules_on(const content::ExperimentalRules& rules);

// The grading policy: worsens the mark (Green, Unknown when there is none)
// by the cheats, the rules, then each setting pair, which is also noted.
void apply_policy(std::optional<RunMark>& mark, const PlayState& play, std::span<const SettingPair> settings);


// The one pair the program notes while the strongest battle AI is on.
inline constexpr const char* MAX_AI_SETTING = "Battle AI strength";
inline constexpr const char* MAX_AI_VALUE = "Maximum (Morvek)";

}  // namespace rules::marks

namespace rules::marks {

// Levels are written by name and read from any value: unknown ones are yellow.
struct LevelCodec {
    static void write(record::Writer& w, Level l);
    static bool read(record::Reader& r, Level& out);
};

}  // namespace rules::marks

template <>
struct record::Codec<rules::marks::Level> : rules::marks::LevelCodec {};

namespace rules::marks {

template <class = void>
const auto& describe(record::Of<Honest>) {
    static const auto d = record::fields<Honest>("Honest");
    return d;
}
template <class = void>
const auto& describe(record::Of<Unknown>) {
    static const auto d = record::fields<Unknown>("Unknown");
    return d;
}
template <class = void>
const auto& describe(record::Of<Cheat>) {
    static const auto d = record::fields<Cheat>("Cheat", record::field("text", &Cheat::text)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Rule>) {
    static const auto d = record::fields<Rule>("Rule", record::field("text", &Rule::text)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Setting>) {
    static const auto d = record::fields<Setting>("Setting", record::field("text", &Setting::text)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Reason>) {
    static const auto d = record::variant_names<Reason>("Reason", {"Honest", "Cheat", "Rule", "Setting", "Unknown"});
    return d;
}
template <class = void>
const auto& describe(record::Of<RunMark>) {
    using record::field;
    static const auto d =
        record::fields<RunMark>("RunMark", field("level", &RunMark::level), field("reason", &RunMark::reason),
                                field("settings", &RunMark::settings).or_default().skip_if(record::when_empty));
    return d;
}

}  // namespace rules::marks
