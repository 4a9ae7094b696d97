// Battle log lines: English texts translated in the language in force and
// filled, composed only while the battle logs.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

inline void say(Battle& b, std::string_view english, std::initializer_list<i18n::Arg> args = {}) {
    if (!b.logging) return;
    b.log.push_back(i18n::fill(i18n::tr(english), args));
}

}  // namespace rules::battle
