// What happens while game time passes and what the interface must show of
// it: the events of a time slice, the noon report, a village's tribute and
// the pending foe, with their JSON forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/record/record.hpp"
#include "game/rules/ai/stats.hpp"
#include "game/rules/events/outcome.hpp"
#include "game/rules/magic/cast.hpp"
#include "game/rules/triggers/state.hpp"

namespace rules::playthrough {

struct DayReport {
    std::uint64_t day = 0;  // noon of day d is at minute d * 1440 + 720
    std::int32_t income = 0;
    std::int32_t wages = 0;
    std::int32_t mana_wages = 0;
    std::uint64_t unpaid = 0;
    std::vector<std::uint32_t> deserted;
    std::int32_t gold = 0;        // before the payment
    std::int32_t mana_total = 0;  // before the payment
    bool operator==(const DayReport&) const = default;
};

struct GoldTribute {
    std::int32_t amount = 0;
    bool operator==(const GoldTribute&) const = default;
};
struct ItemTribute {
    std::uint32_t item = 0;
    bool operator==(const ItemTribute&) const = default;
};
using Tribute = std::variant<GoldTribute, ItemTribute>;

struct GarrisonFoe {
    std::uint64_t location = 0;
    bool operator==(const GarrisonFoe&) const = default;
};
struct ArmyFoe {
    std::uint64_t army = 0;
    bool operator==(const ArmyFoe&) const = default;
};
using Foe = std::variant<GarrisonFoe, ArmyFoe>;

// The events that carry one index into the world's lists.
template <int Tag>
struct Indexed {
    std::uint64_t index = 0;
    bool operator==(const Indexed&) const = default;
};
using Arrived = Indexed<0>;    // location
using Encounter = Indexed<1>;  // army
using Met = Indexed<2>;        // army
using Captured = Indexed<3>;   // location

struct ScriptEvent {
    events::EventOutcome outcome;
    bool operator==(const ScriptEvent&) const = default;
};
struct BattleNews {
    ai::AiNews news;
    bool operator==(const BattleNews&) const = default;
};
struct LevelUp {
    std::pair<std::uint64_t, std::int32_t> member_level;  // squad index, new level
    bool operator==(const LevelUp&) const = default;
};
struct TributeEvent {
    std::uint64_t at = 0;  // location
    Tribute paid;
    std::int32_t mana = 0;
    bool operator==(const TributeEvent&) const = default;
};
struct SpellCast {
    std::uint32_t spell = 0;
    magic::CastTarget target;
    magic::CastOutcome outcome;
    bool operator==(const SpellCast&) const = default;
};
struct EventSpell {
    std::uint32_t spell = 0;
    bool operator==(const EventSpell&) const = default;
};
struct PackageDialog {
    triggers::PendingDialog dialog;
    bool operator==(const PackageDialog&) const = default;
};

using Event = std::variant<Arrived, Encounter, Met, Captured, DayReport, ScriptEvent, BattleNews, LevelUp, TributeEvent,
                           SpellCast, EventSpell, PackageDialog>;

// Whether the event stops game time at once and is shown before anything
// else happens.
bool halting(const Event& e);
// Whether any of them is.
bool any_halting(const std::vector<Event>& events);

// A map area revealed by an event: the cells it newly explored, its centre
// and its radius (at least 1).
struct Shown {
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t radius = 1;
    std::optional<std::uint16_t> by_event = std::nullopt;  // the map event that caused it
    bool operator==(const Shown&) const = default;
};

template <class = void>
const auto& describe(record::Of<DayReport>) {
    using record::field;
    using D = DayReport;
    static const auto d = record::fields<D>("DayReport", field("day", &D::day), field("income", &D::income),
                                            field("wages", &D::wages), field("mana_wages", &D::mana_wages),
                                            field("unpaid", &D::unpaid), field("deserted", &D::deserted),
                                            field("gold", &D::gold), field("mana_total", &D::mana_total));
    return d;
}
template <class = void>
const auto& describe(record::Of<GoldTribute>) {
    static const auto d =
        record::fields<GoldTribute>("Gold", record::field("amount", &GoldTribute::amount)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<ItemTribute>) {
    static const auto d = record::fields<ItemTribute>("Item", record::field("item", &ItemTribute::item)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Tribute>) {
    static const auto d = record::variant_names<Tribute>("Tribute", {"Gold", "Item"});
    return d;
}
template <class = void>
const auto& describe(record::Of<GarrisonFoe>) {
    static const auto d =
        record::fields<GarrisonFoe>("Garrison", record::field("location", &GarrisonFoe::location)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<ArmyFoe>) {
    static const auto d = record::fields<ArmyFoe>("Army", record::field("army", &ArmyFoe::army)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Foe>) {
    static const auto d = record::variant_names<Foe>("Foe", {"Garrison", "Army"});
    return d;
}
template <int Tag>
const auto& describe(record::Of<Indexed<Tag>>) {
    static const auto d =
        record::fields<Indexed<Tag>>("index", record::field("index", &Indexed<Tag>::index)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<ScriptEvent>) {
    static const auto d =
        record::fields<ScriptEvent>("Script", record::field("outcome", &ScriptEvent::outcome)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<BattleNews>) {
    static const auto d = record::fields<BattleNews>("Battle", record::field("news", &BattleNews::news)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<LevelUp>) {
    static const auto d =
        record::fields<LevelUp>("LevelUp", record::field("member_level", &LevelUp::member_level)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<TributeEvent>) {
    using record::field;
    using T = TributeEvent;
    static const auto d =
        record::fields<T>("Tribute", field("at", &T::at), field("paid", &T::paid), field("mana", &T::mana));
    return d;
}
template <class = void>
const auto& describe(record::Of<SpellCast>) {
    using record::field;
    using S = SpellCast;
    static const auto d = record::fields<S>("SpellCast", field("spell", &S::spell), field("target", &S::target),
                                            field("outcome", &S::outcome));
    return d;
}
template <class = void>
const auto& describe(record::Of<EventSpell>) {
    static const auto d = record::fields<EventSpell>("EventSpell", record::field("spell", &EventSpell::spell));
    return d;
}
template <class = void>
const auto& describe(record::Of<PackageDialog>) {
    static const auto d =
        record::fields<PackageDialog>("Package", record::field("dialog", &PackageDialog::dialog)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Event>) {
    static const auto d =
        record::variant_names<Event>("Event", {"Arrived", "Encounter", "Met", "Captured", "NewDay", "Script", "Battle",
                                               "LevelUp", "Tribute", "SpellCast", "EventSpell", "Package"});
    return d;
}

}  // namespace rules::playthrough

MORVEK_RECORD_FAMILY(rules::playthrough::Event)
