// The trailer's shot file: any bytes give a shot that holds every rule of a
// parsed shot, or messages each naming its line or its check, never a crash.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/trailer/shot.hpp"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool names_its_place(const std::string& m) {
    if (m.starts_with("line ")) {
        size_t i = 5;
        while (i < m.size() && m[i] >= '0' && m[i] <= '9') ++i;
        return i > 5 && m.compare(i, 2, ": ") == 0;
    }
    for (std::string_view check : {"map: ", "duration: ", "hour: "})
        if (m.starts_with(check)) return true;
    return false;
}

bool finite_time(double t) { return std::isfinite(t) && t >= 0 && !std::signbit(t); }

void check_shot(const trailer::Shot& s) {
    require(s.map.has_value());
    require(std::isfinite(s.duration) && s.duration > 0 && s.duration <= trailer::MAX_DURATION);
    require(s.fps >= 1 && s.fps <= 120);
    require(s.width >= 16 && s.width <= 5120 && s.height >= 16 && s.height <= 2160);
    require(s.width % 2 == 0 && s.height % 2 == 0);
    require(s.hero == "knight" || s.hero == "archmage" || s.hero == "ranger");
    require(!s.lang || *s.lang == "ru" || *s.lang == "en");
    if (s.start_hour) require(*s.start_hour >= 0 && *s.start_hour < 24);
    for (size_t i = 0; i < s.keys.size(); ++i) {
        const auto& k = s.keys[i];
        require(finite_time(k.time) && k.time <= s.duration && k.line >= 1);
        if (i) require(s.keys[i - 1].time < k.time);
        for (const auto& v : k.values)
            if (v) require(!std::isnan(*v));
        if (const auto& yaw = trailer::slot(k, "yaw")) require(std::isfinite(*yaw));
        if (const auto& pitch = trailer::slot(k, "pitch")) require(*pitch >= 0 && *pitch <= 90);
        if (const auto& zoom = trailer::slot(k, "zoom")) require(s.view_flat && *zoom >= 0.4f && *zoom <= 2);
        if (s.view_flat)
            for (size_t v = 0; v + 1 < k.values.size(); ++v) require(!k.values[v]);
    }
    for (size_t i = 0; i < s.actions.size(); ++i) {
        const double t = trailer::action_time(s.actions[i]);
        require(finite_time(t) && t <= s.duration);
        if (i) require(trailer::action_time(s.actions[i - 1]) <= t);
        if (const auto* w = std::get_if<trailer::action::Walk>(&s.actions[i])) require(!w->route.empty());
        if (const auto* p = std::get_if<trailer::action::Pass>(&s.actions[i]))
            require(p->hours >= 1 && p->hours <= 8760);
        if (const auto* r = std::get_if<trailer::action::Reveal>(&s.actions[i]))
            require(r->radius >= 0 && r->radius <= 40);
    }
    for (size_t i = 0; i < s.hours.size(); ++i) {
        require(finite_time(s.hours[i].time) && s.hours[i].time <= s.duration);
        require(s.hours[i].hour >= 0 && s.hours[i].hour < 24);
        if (i) require(s.hours[i - 1].time < s.hours[i].time);
    }
    for (size_t i = 0; i < s.battle_speeds.size(); ++i) {
        require(s.battles_show && finite_time(s.battle_speeds[i].time));
        require(s.battle_speeds[i].pace >= 0.05f && s.battle_speeds[i].pace <= 8);
        if (i) require(s.battle_speeds[i - 1].time < s.battle_speeds[i].time);
    }
    if (s.battle_speed) require(s.battles_show && s.battle_speed->pace >= 0.05f && s.battle_speed->pace <= 8);
    if (auto pace = s.battle_pace(s.duration / 2)) require(*pace >= 0.05f && *pace <= 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto shot = trailer::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (shot.ok()) {
        check_shot(*shot);
    } else {
        require(!shot.error().empty());
        for (const auto& m : shot.error()) require(names_its_place(m));
    }
    return 0;
}
