// What changes while a package's story plays: variables, fired once-triggers,
// the story's own generator, dialogs waiting for the interface, spawned
// armies and the ending; saved with the game under "triggers".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "packages/pack/triggers/value.hpp"
#include "core/record/record.hpp"

namespace rules::triggers {

enum class Ending : std::uint8_t;

// A dialog the story opened, with the ids of the choices it offers.
struct PendingDialog {
    std::string id;
    std::vector<std::string> choices;
    bool operator==(const PendingDialog&) const = default;
};

// One entry of the story trace.
namespace trace {
struct Fired {
    std::string trigger, moment;
    bool operator==(const Fired&) const = default;
};
struct DialogOpened {
    std::string dialog;
    std::vector<std::string> choices;
    bool operator==(const DialogOpened&) const = default;
};
struct VarSet {
    std::string var;
    pack::triggers::VarValue value;
    bool operator==(const VarSet&) const = default;
};
struct Spawned {
    std::string army;
    bool operator==(const Spawned&) const = default;
};
struct Ended {
    Ending ending{};
    bool operator==(const Ended&) const = default;
};
struct GoalSet {
    std::string army, goal;
    bool operator==(const GoalSet&) const = default;
};
// An AI army reached its goal's cell (a building's when it names one).
struct ArmyArrived {
    std::uint32_t x = 0, y = 0;
    std::string army;
    std::optional<std::string> building;
    bool operator==(const ArmyArrived&) const = default;
};
}  // namespace trace
using Trace = std::variant<trace::Fired, trace::DialogOpened, trace::VarSet, trace::Spawned, trace::Ended,
                           trace::GoalSet, trace::ArmyArrived>;

struct TriggerState {
    std::map<std::string, pack::triggers::VarValue> vars;
    std::set<std::string> fired;  // ids of once-triggers that fired
    std::uint32_t rng = 0;        // 0 until a story is first attached
    std::vector<PendingDialog> dialogs;
    std::set<std::uint8_t> spawned;  // army ids
    std::optional<Ending> ended;
    // Dialogs handed to the interface and not answered yet, so that a pick
    // is checked against what was offered; saved only while one waits.
    std::vector<PendingDialog> open;
    // Never saved: present while a trace is collected (minute, entry).
    std::optional<std::vector<std::pair<std::uint64_t, Trace>>> trace;

    bool empty() const {
        return vars.empty() && fired.empty() && rng == 0 && dialogs.empty() && spawned.empty() && !ended &&
               open.empty();
    }
    bool operator==(const TriggerState& o) const {
        return vars == o.vars && fired == o.fired && rng == o.rng && dialogs == o.dialogs && spawned == o.spawned &&
               ended == o.ended && open == o.open;
    }
};

enum class Ending : std::uint8_t { Victory, Defeat };

template <class = void>
const auto& describe(record::Of<Ending>) {
    static const auto d = record::enum_names<Ending>("Ending", {"Victory", "Defeat"});
    return d;
}

template <class = void>
const auto& describe(record::Of<PendingDialog>) {
    using record::field;
    static const auto d = record::fields<PendingDialog>("PendingDialog", field("id", &PendingDialog::id),
                                                        field("choices", &PendingDialog::choices));
    return d;
}

template <class = void>
const auto& describe(record::Of<TriggerState>) {
    using record::field;
    using T = TriggerState;
    static const auto d = record::fields<T>("TriggerState", field("vars", &T::vars).or_default(),
                                            field("fired", &T::fired).or_default(), field("rng", &T::rng).or_default(),
                                            field("dialogs", &T::dialogs).or_default(),
                                            field("spawned", &T::spawned).or_default(), field("ended", &T::ended),
                                            field("open", &T::open).or_default().skip_if(record::when_empty));
    return d;
}

}  // namespace rules::triggers
