// How many planner threads the world AI may use in a slice.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "diag/log.hpp"
#include "rules/game/game.hpp"

namespace rules::game {

std::optional<uint32_t> plan_threads_setting(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range && end == text.data() + text.size()) return 7;
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<uint32_t>(std::min<uint64_t>(v, 7));
}

uint32_t planner_pool_size(int32_t width, int32_t height, double plan_average, uint32_t cores,
                           std::optional<uint32_t> setting, bool fast_ai) {
    const uint32_t spare = cores > 0 ? cores - 1 : 0;
    const uint32_t cap = setting ? *setting : std::min<uint32_t>(spare, 7);
    const int64_t w = std::max(width, 0), h = std::max(height, 0);
    if (w * h / 64 <= 624 || !(plan_average > 0.0) || (cores < 2 && !setting)) return 0;
    uint32_t wanted = 0;
    if (setting) {
        wanted = *setting;
    } else if (fast_ai) {
        const int64_t side = std::max(w, h);
        const uint32_t s = side < 201 ? 6 : side < 401 ? 4 : 2;
        wanted = std::min({static_cast<uint32_t>(std::min(std::floor(plan_average / 3.0), 1e9)), spare, 7u, s});
    } else {
        const double l = std::round(std::log2(plan_average * static_cast<double>(w * h) / 100000.0));
        wanted = std::min({spare, 7u, static_cast<uint32_t>(std::clamp(l, 0.0, 7.0))});
    }
    return std::min(cap, wanted);
}

}  // namespace rules::game
