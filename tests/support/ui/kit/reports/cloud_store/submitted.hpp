// How many cloud jobs this run has submitted, taken or dropped.
#pragma once

#include <cstdint>

#include "ui/kit/reports/cloud_store/cloud_store.hpp"

namespace morvek_test::cloud_store {

inline std::uint64_t submitted() { return ui::cloud_store::detail::SUBMITTED.load(); }

}  // namespace morvek_test::cloud_store
