#include "ui/kit/layers/map_anim/map_anim.hpp"

#include <algorithm>
#include <cmath>

#include "core/text/ascii.hpp"
#include "ui/kit/base/clock/clock.hpp"

namespace ui::map_anim {

std::optional<Mode> parse(std::string_view text) {
    const std::string t = ::text::ascii::lower(platform::trim(text));
    if (t == "on") return Mode::On;
    if (t == "near") return Mode::Near;
    if (t == "off") return Mode::Off;
    return std::nullopt;
}

float level_of(Mode mode, float scale) {
    switch (mode) {
        case Mode::On: return 1;
        case Mode::Off: return 0;
        case Mode::Near: break;
    }
    const float l = (scale - 8) / 8;
    return std::isfinite(l) ? std::clamp(l, 0.0f, 1.0f) : 0.0f;
}

void begin_at(float scale, double t) {
    const auto env = ENV.slot();
    const float level = level_of(env ? *env : PREF.load(), scale);
    auto& last = LAST.slot();
    if (last) LOST.slot() += std::max(t - *last, 0.0) * (1 - double(LEVEL.slot()));
    last = t;
    LEVEL.slot() = level;
}

void begin(float scale) { begin_at(scale, clock::now()); }

double now() { return clock::now() - LOST.slot(); }

}  // namespace ui::map_anim
