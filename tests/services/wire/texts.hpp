// The text a check gives, or "" when it passes.
#pragma once

#include <string>

#include "services/wire/error.hpp"

namespace wire_test {

inline std::string text_of(const wire::Checked& c) { return c ? std::string() : c.error().text(); }

inline std::string rep(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace wire_test
