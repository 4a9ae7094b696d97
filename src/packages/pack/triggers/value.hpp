// A story variable's value, with its saved form {"Int": n} or {"Bool": b}.
#pragma once

#include <cstdint>
#include <variant>

#include "core/record/record.hpp"

namespace pack::triggers {

struct Int {
    std::int64_t value = 0;
    bool operator==(const Int&) const = default;
};
struct Bool {
    bool value = false;
    bool operator==(const Bool&) const = default;
};
using VarValue = std::variant<Int, Bool>;

template <class = void>
const auto& describe(record::Of<Int>) {
    static const auto d = record::fields<Int>("Int", record::field("value", &Int::value)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Bool>) {
    static const auto d = record::fields<Bool>("Bool", record::field("value", &Bool::value)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<VarValue>) {
    static const auto d = record::variant_names<VarValue>("VarValue", {"Int", "Bool"});
    return d;
}

}  // namespace pack::triggers
