// What a "Maximum" battle is fought for.
#pragma once

#include "core/record/record.hpp"

namespace rules::battle::max_ai {

enum class MaxStakes : uint8_t { Campaign, Quick };

template <class = void>
const auto& describe(record::Of<MaxStakes>) {
    static const auto d = record::enum_names<MaxStakes>("MaxStakes", {"Campaign", "Quick"});
    return d;
}

}  // namespace rules::battle::max_ai
