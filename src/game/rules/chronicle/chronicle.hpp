// The chronicle: the automatic story of one play-through, in chapters of
// typed entries, with the hero's route and his steps per day. The rules only
// append to it; the interface reads it (texts in chronicle_text).
#pragma once

#include "game/rules/clock/clock.hpp"
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/record/record.hpp"

namespace rules::chronicle {

using Cell = std::pair<std::int32_t, std::int32_t>;  // column, row

// What a story message refers to.
namespace text_ref {
struct Event {  // a map event of the scenario being played (1-based)
    std::uint16_t id = 0;
    bool operator==(const Event&) const = default;
};
struct Catalog {  // an interface text, translated when shown, then args verbatim
    std::string key;
    std::vector<std::string> args;
    bool operator==(const Catalog&) const = default;
};
struct Text {  // a finished text
    std::string text;
    bool operator==(const Text&) const = default;
};
}  // namespace text_ref
using TextRef = std::variant<text_ref::Event, text_ref::Catalog, text_ref::Text>;

// The opponent of a recorded battle.
namespace foe_ref {
struct Garrison {
    std::uint16_t location = 0;
    bool operator==(const Garrison&) const = default;
};
struct Army {
    std::uint8_t army = 0;
    bool operator==(const Army&) const = default;
};
}  // namespace foe_ref
using FoeRef = std::variant<foe_ref::Garrison, foe_ref::Army>;

struct Text {
    TextRef text;
    std::optional<bool> answer;  // set once the player answered its question
    bool operator==(const Text&) const = default;
};
struct Battle {
    Cell at;
    std::optional<FoeRef> foe;
    bool won = false;
    std::uint32_t own_losses = 0;
    std::uint32_t foe_losses = 0;
    bool operator==(const Battle&) const = default;
};
struct Captured {
    std::uint16_t location = 0;
    bool operator==(const Captured&) const = default;
};
struct FirstVisit {
    std::uint16_t location = 0;
    bool operator==(const FirstVisit&) const = default;
};
struct Hired {
    std::uint32_t unit = 0;
    std::uint32_t count = 0;
    bool operator==(const Hired&) const = default;
};
struct Dismissed {
    std::uint32_t unit = 0;
    std::uint32_t count = 0;
    bool operator==(const Dismissed&) const = default;
};
struct Fell {
    std::uint32_t unit = 0;
    std::uint32_t count = 0;
    bool operator==(const Fell&) const = default;
};
struct LevelUp {
    std::int32_t level = 0;
    bool operator==(const LevelUp&) const = default;
};
struct SpellLearned {
    std::uint32_t spell = 0;
    bool operator==(const SpellLearned&) const = default;
};
struct ArtefactFound {
    std::uint32_t item = 0;
    bool operator==(const ArtefactFound&) const = default;
};
struct ArtefactBought {
    std::uint32_t item = 0;
    bool operator==(const ArtefactBought&) const = default;
};
struct QuestTaken {
    std::uint16_t quest = 0;
    bool operator==(const QuestTaken&) const = default;
};
struct QuestDone {
    std::uint16_t quest = 0;
    bool operator==(const QuestDone&) const = default;
};
struct Noon {
    std::int32_t gold = 0;  // the treasury before the noon payment
    std::int32_t income = 0;
    std::int32_t wages = 0;
    bool operator==(const Noon&) const = default;
};
struct EarlierDaysNotRecorded {
    bool operator==(const EarlierDaysNotRecorded&) const = default;
};

using EntryKind = std::variant<Text, Battle, Captured, FirstVisit, Hired, Dismissed, Fell, LevelUp, SpellLearned,
                               ArtefactFound, ArtefactBought, QuestTaken, QuestDone, Noon, EarlierDaysNotRecorded>;

struct Entry {
    std::uint64_t at_minutes = 0;
    EntryKind kind;
    bool operator==(const Entry&) const = default;
};

struct Chapter {
    std::string title;
    std::uint64_t from_minutes = 0;
    std::vector<Entry> entries;
    std::vector<Cell> route;  // neighbours never equal
    std::set<std::uint16_t> visited;
    std::map<std::uint64_t, std::uint32_t> walk_days;  // day index (minute / 1440) -> steps
    bool operator==(const Chapter&) const = default;
};

struct Summary;  // summary.hpp

// A squad member as the deaths outside battle see it.
struct Member {
    std::int32_t hp = 0;
    std::uint32_t unit = 0;
};

// A story message's text for a map event: (event id, answered) -> text, or
// none when the event does not exist.
using EventTextFn = std::function<std::optional<std::string>(std::uint16_t, bool)>;

struct Chronicle {
    std::vector<Chapter> chapters;  // oldest first; recording goes to the last

    void start(std::string title, std::uint64_t t);
    void record(std::uint64_t t, EntryKind kind);
    void route_step(std::uint64_t t, std::int32_t column, std::int32_t row);
    void note_first_visit(std::uint64_t t, std::uint16_t location);
    void note_text(std::uint64_t t, std::uint16_t event);
    void note_answer(std::uint64_t t, std::uint16_t event, bool yes);
    void note_quest_done(std::uint64_t t, std::uint16_t quest);
    void begin_after_load(std::string title, std::uint64_t t);
    // 1-based day counted from the first chapter's start.
    std::uint64_t day_of(std::uint64_t t) const;
    // A copy whose event messages are replaced by their texts.
    Chronicle with_texts(const EventTextFn& event_text) const;
    // Records a Fell for every member alive before (its flag) and dead now.
    void fallen(std::uint64_t t, std::span<const bool> alive_before, std::span<const Member> squad);
    // The chapters from `first` (at most the last one) to the last; none
    // without chapters. Defined in summary.cpp.
    std::optional<Summary> summary(std::size_t first, std::uint64_t now, bool defeat) const;

    bool operator==(const Chronicle&) const = default;

private:
    Chapter& current(std::uint64_t t);
};

using clock::whole_minutes;

// The day (from 1) that minute `at` falls on in a story begun at `from`.
std::uint64_t day_number(std::uint64_t at, std::uint64_t from);

// Counts stop at the largest value rather than wrap.
std::uint32_t add_saturated(std::uint32_t a, std::uint32_t b);

}  // namespace rules::chronicle

// JSON forms.
namespace rules::chronicle::text_ref {
template <class = void>
const auto& describe(record::Of<Event>) {
    static const auto d = record::fields<Event>("Event", record::field("id", &Event::id)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Catalog>) {
    static const auto d =
        record::fields<Catalog>("Catalog", record::field("key", &Catalog::key), record::field("args", &Catalog::args));
    return d;
}
template <class = void>
const auto& describe(record::Of<Text>) {
    static const auto d = record::fields<Text>("Text", record::field("text", &Text::text)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<TextRef>) {
    static const auto d = record::variant_names<TextRef>("TextRef", {"Event", "Catalog", "Text"});
    return d;
}
}  // namespace rules::chronicle::text_ref

namespace rules::chronicle::foe_ref {
template <class = void>
const auto& describe(record::Of<Garrison>) {
    static const auto d =
        record::fields<Garrison>("Garrison", record::field("location", &Garrison::location)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Army>) {
    static const auto d = record::fields<Army>("Army", record::field("army", &Army::army)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<FoeRef>) {
    static const auto d = record::variant_names<FoeRef>("FoeRef", {"Garrison", "Army"});
    return d;
}
}  // namespace rules::chronicle::foe_ref

namespace rules::chronicle {

template <class = void>
const auto& describe(record::Of<Text>) {
    static const auto d =
        record::fields<Text>("Text", record::field("text", &Text::text), record::field("answer", &Text::answer));
    return d;
}
template <class = void>
const auto& describe(record::Of<Battle>) {
    using record::field;
    static const auto d = record::fields<Battle>("Battle", field("at", &Battle::at), field("foe", &Battle::foe),
                                                 field("won", &Battle::won), field("own_losses", &Battle::own_losses),
                                                 field("foe_losses", &Battle::foe_losses));
    return d;
}
#define MORVEK_ONE_FIELD(T, key) \
    template <class = void> \
    const auto& describe(record::Of<T>) { \
        static const auto d = record::fields<T>(#T, record::field(#key, &T::key)); \
        return d; \
    }
#define MORVEK_UNIT_COUNT(T) \
    template <class = void> \
    const auto& describe(record::Of<T>) { \
        static const auto d = \
            record::fields<T>(#T, record::field("unit", &T::unit), record::field("count", &T::count)); \
        return d; \
    }
MORVEK_ONE_FIELD(Captured, location)
MORVEK_ONE_FIELD(FirstVisit, location)
MORVEK_UNIT_COUNT(Hired)
MORVEK_UNIT_COUNT(Dismissed)
MORVEK_UNIT_COUNT(Fell)
MORVEK_ONE_FIELD(LevelUp, level)
MORVEK_ONE_FIELD(SpellLearned, spell)
MORVEK_ONE_FIELD(ArtefactFound, item)
MORVEK_ONE_FIELD(ArtefactBought, item)
MORVEK_ONE_FIELD(QuestTaken, quest)
MORVEK_ONE_FIELD(QuestDone, quest)
#undef MORVEK_ONE_FIELD
#undef MORVEK_UNIT_COUNT
template <class = void>
const auto& describe(record::Of<Noon>) {
    using record::field;
    static const auto d = record::fields<Noon>("Noon", field("gold", &Noon::gold), field("income", &Noon::income),
                                               field("wages", &Noon::wages));
    return d;
}
template <class = void>
const auto& describe(record::Of<EarlierDaysNotRecorded>) {
    static const auto d = record::fields<EarlierDaysNotRecorded>("EarlierDaysNotRecorded");
    return d;
}
template <class = void>
const auto& describe(record::Of<EntryKind>) {
    static const auto d = record::variant_names<EntryKind>(
        "EntryKind",
        {"Text", "Battle", "Captured", "FirstVisit", "Hired", "Dismissed", "Fell", "LevelUp", "SpellLearned",
         "ArtefactFound", "ArtefactBought", "QuestTaken", "QuestDone", "Noon", "EarlierDaysNotRecorded"});
    return d;
}
template <class = void>
const auto& describe(record::Of<Entry>) {
    static const auto d = record::fields<Entry>("Entry", record::field("at_minutes", &Entry::at_minutes),
                                                record::field("kind", &Entry::kind));
    return d;
}
template <class = void>
const auto& describe(record::Of<Chapter>) {
    using record::field;
    static const auto d = record::fields<Chapter>(
        "Chapter", field("title", &Chapter::title), field("from_minutes", &Chapter::from_minutes),
        field("entries", &Chapter::entries), field("route", &Chapter::route),
        field("visited", &Chapter::visited).or_default(), field("walk_days", &Chapter::walk_days).or_default());
    return d;
}
template <class = void>
const auto& describe(record::Of<Chronicle>) {
    static const auto d =
        record::fields<Chronicle>("Chronicle", record::field("chapters", &Chronicle::chapters).or_default());
    return d;
}

}  // namespace rules::chronicle

MORVEK_RECORD_FAMILY(rules::chronicle::Chronicle)
