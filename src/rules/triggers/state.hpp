// Stand-in for rules::triggers: the saved trigger state and the pending dialog with their JSON forms are real; the value of a variable and the ending are kept as plain numbers and text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "record/record.hpp"

namespace rules::triggers {

struct PendingDialog {
    std::string id;
    std::vector<std::string> choices;
    bool operator==(const PendingDialog&) const = default;
};

struct TriggerState {
    std::map<std::string, std::int64_t> vars;
    std::vector<std::string> fired;  // trigger ids, no repeats
    std::uint32_t rng = 0;
    std::vector<PendingDialog> dialogs;
    std::set<std::uint8_t> spawned;  // army numbers
    std::optional<std::string> ended;

    bool empty() const {
        return vars.empty() && fired.empty() && rng == 0 && dialogs.empty() && spawned.empty() && !ended;
    }
    bool operator==(const TriggerState&) const = default;
};

inline const auto& describe(record::Of<PendingDialog>) {
    using record::field;
    static const auto d = record::fields<PendingDialog>("PendingDialog", field("id", &PendingDialog::id),
                                                        field("choices", &PendingDialog::choices));
    return d;
}

inline const auto& describe(record::Of<TriggerState>) {
    using record::field;
    using T = TriggerState;
    static const auto d = record::fields<T>(
        "TriggerState", field("vars", &T::vars).or_default(), field("fired", &T::fired).or_default(),
        field("rng", &T::rng).or_default(), field("dialogs", &T::dialogs).or_default(),
        field("spawned", &T::spawned).or_default(), field("ended", &T::ended));
    return d;
}

}  // namespace rules::triggers
