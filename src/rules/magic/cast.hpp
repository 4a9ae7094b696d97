// Stand-in for rules::magic: a cast's target and outcome keep whatever JSON value they were given; their real forms are placeholders.
#pragma once

#include "record/record.hpp"

namespace rules::magic {

struct CastTarget {
    record::Value value;
    bool operator==(const CastTarget&) const = default;
};
struct CastOutcome {
    record::Value value;
    bool operator==(const CastOutcome&) const = default;
};

inline const auto& describe(record::Of<CastTarget>) {
    static const auto d =
        record::fields<CastTarget>("CastTarget", record::field("value", &CastTarget::value)).transparent();
    return d;
}
inline const auto& describe(record::Of<CastOutcome>) {
    static const auto d =
        record::fields<CastOutcome>("CastOutcome", record::field("value", &CastOutcome::value)).transparent();
    return d;
}

}  // namespace rules::magic
