// The records of a cast on the world map: its target, its outcome, the
// refusals, the reading under way and what the map cursor aims at.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <variant>

#include "core/record/record.hpp"

namespace rules::magic {

// The hero's own squad.
struct Own {
    bool operator==(const Own&) const = default;
};
template <class = void>
const auto& describe(record::Of<Own>) {
    static const auto d = record::fields<Own>("Own");
    return d;
}
// An enemy army by its uid.
struct Army {
    uint32_t uid = 0;
    bool operator==(const Army&) const = default;
};
template <class = void>
const auto& describe(record::Of<Army>) {
    static const auto d = record::fields<Army>("Army", record::field("uid", &Army::uid)).transparent();
    return d;
}
using CastTarget = std::variant<Own, Army>;
template <class = void>
const auto& describe(record::Of<CastTarget>) {
    static const auto d = record::variant_names<CastTarget>("CastTarget", {"Own", "Army"});
    return d;
}
// "Own" or Army(12), as tests print it (support/game/rules/print.cpp).
std::ostream& operator<<(std::ostream& os, const CastTarget& t);

struct Done {
    int32_t hits = 0;
    uint64_t killed = 0;
    bool destroyed = false;
    bool operator==(const Done&) const = default;
};
template <class = void>
const auto& describe(record::Of<Done>) {
    using record::field;
    static const auto d = record::fields<Done>("Done", field("hits", &Done::hits), field("killed", &Done::killed),
                                               field("destroyed", &Done::destroyed));
    return d;
}
struct Interrupted {
    bool operator==(const Interrupted&) const = default;
};
template <class = void>
const auto& describe(record::Of<Interrupted>) {
    static const auto d = record::fields<Interrupted>("Interrupted");
    return d;
}
struct TargetLost {
    bool operator==(const TargetLost&) const = default;
};
template <class = void>
const auto& describe(record::Of<TargetLost>) {
    static const auto d = record::fields<TargetLost>("TargetLost");
    return d;
}
using CastOutcome = std::variant<Done, Interrupted, TargetLost>;
template <class = void>
const auto& describe(record::Of<CastOutcome>) {
    static const auto d = record::variant_names<CastOutcome>("CastOutcome", {"Done", "Interrupted", "TargetLost"});
    return d;
}

enum class CastError : uint8_t { NotInBook, NoSuchSpell, NotEnoughMana, WrongTarget, NotATarget, Busy };
std::ostream& operator<<(std::ostream& os, CastError e);

// The reading under way.
struct Reading {
    uint32_t spell = 0;
    CastTarget target;
    bool operator==(const Reading&) const = default;
};
template <class = void>
const auto& describe(record::Of<Reading>) {
    using record::field;
    static const auto d =
        record::fields<Reading>("Reading", field("spell", &Reading::spell), field("target", &Reading::target));
    return d;
}

// The answer of a cast begun: the outcome of one that took no time, or
// Begun while the reading runs with the game's time.
struct Begun {
    bool operator==(const Begun&) const = default;
};
using Cast = std::variant<CastOutcome, Begun>;

// What the map cursor aims at.
struct Protected {
    bool operator==(const Protected&) const = default;
};
struct Nothing {
    bool operator==(const Nothing&) const = default;
};
using CurseAim = std::variant<Army, Protected, Nothing>;

}  // namespace rules::magic
