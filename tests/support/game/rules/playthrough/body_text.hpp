// A game's save body as one compact text, in field order.
#pragma once

#include <string>

#include "game/rules/playthrough/save_body.hpp"

namespace morvek_test {

inline std::string body_text(const rules::playthrough::Game& g) {
    std::string out;
    rules::playthrough::append_body_text(out, g);
    return out;
}

}  // namespace morvek_test
