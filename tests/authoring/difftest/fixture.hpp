// What the runner's tests share: the demo game's locations they walk into,
// by their place in the world's list, and the sound and picture log as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "authoring/difftest/av_log.hpp"

namespace difftest_fixture {

enum : size_t { OAKFORD = 0, CHURCH = 5, CAMP = 6 };

// Each event as its name, "=" and its detail where it has one.
inline std::vector<std::string> names(const difftest::AvLog& log) {
    std::vector<std::string> out;
    for (const auto& e : log.events) out.push_back(e.name + (e.detail ? "=" + *e.detail : ""));
    return out;
}

}  // namespace difftest_fixture
