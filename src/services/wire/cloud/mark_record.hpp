// One map's mark as the cloud exchanges it. The mark itself stays an opaque
// value here: the cloud store reads it as a run mark and skips the record
// when it does not read.
#pragma once

#include <string>

#include "core/record/record.hpp"
#include "game/rules/marks/mark.hpp"
#include "services/wire/error.hpp"

namespace wire::cloud {

// The same five words, read as leniently, as the local per-map grade:
// anything but "green", "fixes", "grey" and "red" is yellow.
using MarkLevel = rules::marks::Level;

struct MarkRecord {
    MarkLevel level = MarkLevel::Yellow;
    std::string date;
    record::Value mark;
    bool operator==(const MarkRecord&) const = default;
};

// The mark's own required check: a null "mark" is still given, so the
// field is needed, not optional.
inline const auto& describe(record::Of<MarkRecord>) {
    using record::field;
    static const auto d = record::fields<MarkRecord>("MarkRecord", field("level", &MarkRecord::level),
                                                     field("date", &MarkRecord::date),
                                                     field("mark", &MarkRecord::mark));
    return d;
}

Checked validate(const MarkRecord& v);

}  // namespace wire::cloud
