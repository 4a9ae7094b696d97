// The JSON form of a formation slot: {"row": "Front"|"Back"|"Reserve", "col": n}.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/formation/formation.hpp"

namespace rules::formation {

template <class = void>
const auto& describe(record::Of<Row>) {
    static const auto d = record::enum_names<Row>("Row", {"Front", "Back", "Reserve"});
    return d;
}

template <class = void>
const auto& describe(record::Of<Slot>) {
    using record::field;
    static const auto d =
        record::fields<Slot>("Slot", field("row", &Slot::row), field("col", &Slot::col)).object_only();
    return d;
}

}  // namespace rules::formation
