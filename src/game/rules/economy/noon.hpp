// What the noon pay reports for the day's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rules::economy {

struct NoonPay {
    std::vector<uint32_t> deserted;  // unit type ids, in squad order
    size_t unpaid = 0;               // members left unpaid
    int32_t mana_wages = 0;
    bool operator==(const NoonPay&) const = default;
};

}  // namespace rules::economy
