// The services' answer to a write.
#pragma once

#include <optional>
#include <string>

#include "core/record/record.hpp"

namespace wire {

struct Ack {
    std::optional<std::string> id;  // for a crash report, the report's id
    bool ok = false;
    bool operator==(const Ack&) const = default;
};

inline const auto& describe(record::Of<Ack>) {
    using record::field;
    static const auto d =
        record::fields<Ack>("Ack", field("id", &Ack::id).or_default(), field("ok", &Ack::ok).or_default());
    return d;
}

}  // namespace wire
