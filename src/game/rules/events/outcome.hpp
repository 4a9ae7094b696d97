// The outcome of one step of the map events, as the interface shows it and
// the save body keeps it in its event lists.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "core/record/record.hpp"

namespace rules::events {

struct Fired {
    std::uint16_t event = 0;
    bool message = false;  // the event showed its message
    bool operator==(const Fired&) const = default;
};
struct ItemsLost {
    std::uint16_t event = 0;
    std::vector<std::uint8_t> items;
    bool operator==(const ItemsLost&) const = default;
};
struct UnitsLost {
    std::uint16_t event = 0;
    std::vector<std::uint32_t> units;
    bool operator==(const UnitsLost&) const = default;
};
struct MeetingArmy {
    std::uint16_t event = 0;
    std::uint8_t army = 0;
    bool operator==(const MeetingArmy&) const = default;
};
// The variants that carry one event number.
template <int Tag>
struct Numbered {
    std::uint16_t event = 0;
    bool operator==(const Numbered&) const = default;
};
using Question = Numbered<0>;
using Declined = Numbered<1>;
using QuestAdded = Numbered<2>;
using Victory = Numbered<3>;
using Defeat = Numbered<4>;
using ChainCut = Numbered<5>;
struct QuestCompleted {
    std::uint16_t quest = 0;
    std::uint16_t by = 0;
    bool operator==(const QuestCompleted&) const = default;
};
struct LoopGuard {
    bool operator==(const LoopGuard&) const = default;
};

using EventOutcome = std::variant<Fired, ItemsLost, UnitsLost, MeetingArmy, Question, Declined, QuestAdded,
                                  QuestCompleted, Victory, Defeat, LoopGuard, ChainCut>;

template <class = void>
const auto& describe(record::Of<Fired>) {
    using record::field;
    static const auto d =
        record::fields<Fired>("Fired", field("event", &Fired::event), field("message", &Fired::message));
    return d;
}
template <class = void>
const auto& describe(record::Of<ItemsLost>) {
    using record::field;
    static const auto d =
        record::fields<ItemsLost>("ItemsLost", field("event", &ItemsLost::event), field("items", &ItemsLost::items));
    return d;
}
template <class = void>
const auto& describe(record::Of<UnitsLost>) {
    using record::field;
    static const auto d =
        record::fields<UnitsLost>("UnitsLost", field("event", &UnitsLost::event), field("units", &UnitsLost::units));
    return d;
}
template <class = void>
const auto& describe(record::Of<MeetingArmy>) {
    using record::field;
    static const auto d = record::fields<MeetingArmy>("MeetingArmy", field("event", &MeetingArmy::event),
                                                      field("army", &MeetingArmy::army));
    return d;
}
template <int Tag>
const auto& describe(record::Of<Numbered<Tag>>) {
    static const auto d =
        record::fields<Numbered<Tag>>("event", record::field("event", &Numbered<Tag>::event)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<QuestCompleted>) {
    using record::field;
    static const auto d = record::fields<QuestCompleted>("QuestCompleted", field("quest", &QuestCompleted::quest),
                                                         field("by", &QuestCompleted::by));
    return d;
}
template <class = void>
const auto& describe(record::Of<LoopGuard>) {
    static const auto d = record::fields<LoopGuard>("LoopGuard");
    return d;
}
template <class = void>
const auto& describe(record::Of<EventOutcome>) {
    static const auto d = record::variant_names<EventOutcome>(
        "EventOutcome", {"Fired", "ItemsLost", "UnitsLost", "MeetingArmy", "Question", "Declined", "QuestAdded",
                         "QuestCompleted", "Victory", "Defeat", "LoopGuard", "ChainCut"});
    return d;
}

}  // namespace rules::events
