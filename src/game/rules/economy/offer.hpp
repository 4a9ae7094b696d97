// The kind of offer a village makes to the hero.
#pragma once

#include <cstdint>

#include "core/record/record.hpp"

namespace rules::economy {

enum class VillageOffer : std::uint8_t { Blessing, Priest, Furs, Witch, Innkeeper };

template <class = void>
const auto& describe(record::Of<VillageOffer>) {
    static const auto d =
        record::enum_names<VillageOffer>("VillageOffer", {"Blessing", "Priest", "Furs", "Witch", "Innkeeper"});
    return d;
}

}  // namespace rules::economy
