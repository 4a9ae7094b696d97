// Stand-in for rules::script: what a campaign carries into its next map, only the chronicle and the journal.
#pragma once

#include "record/record.hpp"
#include "rules/chronicle/chronicle.hpp"
#include "rules/journal/history.hpp"

namespace rules::script {

struct NextMap {
    chronicle::Chronicle chronicle;
    journal::History journal;
    bool operator==(const NextMap&) const = default;
};

inline const auto& describe(record::Of<NextMap>) {
    using record::field;
    static const auto d = record::fields<NextMap>("NextMap", field("chronicle", &NextMap::chronicle).or_default(),
                                                  field("journal", &NextMap::journal).or_default());
    return d;
}

}  // namespace rules::script
