#include "ui/screens/building_view/view.hpp"

#include <climits>

#include "game/rules/content/content.hpp"
#include "game/rules/content/kinds.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "core/local/local.hpp"

#include "game/rules/items/list_order.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::building_view {

namespace {

inline constinit local::Local<std::unordered_map<std::string, rules::items::AlphabetKey>> KEYS{
    [] { return std::unordered_map<std::string, rules::items::AlphabetKey>(); }};

}  // namespace

std::optional<float> fx_progress(const CardFx& fx, uint64_t now) {
    if (fx.kind > 2) return std::nullopt;
    const double length = fx.kind == 0 ? 200 : fx.kind == 1 ? 350 : std::max<uint32_t>(fx.duration, 1);
    const double t = (double(now) - double(fx.start)) / length;
    if (t >= 1) return std::nullopt;
    return float(std::max(t, 0.0));
}

void BuildingView::switch_to(uint8_t to) {
    const uint64_t field = widgets::field_id("market:filter");
    if (widgets::FOCUS.with_borrow([&](const std::optional<widgets::Focus>& f) { return f && f->id == field; }))
        widgets::clear_focus();
    BuildingView fresh;
    fresh.gold_given = gold_given;
    fresh.mana_given = mana_given;
    fresh.tribute_taken = tribute_taken;
    fresh.tab = to;
    *this = std::move(fresh);
}

std::vector<float> recruit_xs(size_t offers) {
    const size_t m = std::min<size_t>(offers, 6);
    std::vector<float> xs;
    if (m == 0) return xs;
    const float gap = std::floor((586.0f - 88.0f * float(m)) / float(m + 1));
    for (size_t i = 0; i < m; ++i) xs.push_back(248 + gap + float(i) * (88 + gap));
    return xs;
}

GridScale grid_scale(bool extra_row, uint8_t columns, float pane_w, float pane_h, float k) {
    GridScale g;
    const bool wide = columns == 4 || columns == 6;
    g.rows = extra_row && !wide ? 3 : 2;
    g.columns = extra_row && wide ? 6 : std::max<uint8_t>(columns, 1);
    // Cells of at least a pixel and no negative heights before dividing.
    const float kk = std::max(k, 1e-6f);
    const float room_w = std::max(pane_w - 16 * kk, 0.0f), room_h = std::max(pane_h - 16 * kk, 0.0f);
    const float R = g.rows, C = g.columns;
    g.s = std::min({2 / R, 1.0f, 6 / C, room_w / (kk * (96 * C - 8)), room_h / (kk * (133 * (R - 1) + 128))});
    return g;
}

int32_t recruit_wage(const rules::content::Content& content, uint32_t unit) {
    if (rules::content::hero_class_of_unit(unit)) return 0;
    return int32_t(std::clamp<int64_t>(content.wage(unit), 0, INT32_MAX));
}

uint32_t slide_ms(float distance_px, float k) {
    const double ms = std::round(double(distance_px) / std::max(double(k), std::ldexp(1.0, -23)) * 0.7);
    return uint32_t(std::clamp(ms, 0.0, 200.0));
}

uint8_t after_name_title(uint8_t sort) { return sort == 1 ? 2 : sort == 2 ? 0 : 1; }
uint8_t after_price_title(uint8_t sort) { return sort == 3 ? 4 : sort == 4 ? 0 : 3; }

std::vector<size_t> sorted_rows(const std::vector<size_t>& base, const std::vector<std::string>& names,
                                const std::vector<int64_t>& prices, uint8_t sort) {
    std::vector<size_t> out = base;
    if (sort == 0) return out;
    auto price = [&](size_t i) { return i < prices.size() ? prices[i] : 0; };
    if (sort == 1 || sort == 2) {
        // The lists are rebuilt every frame from the same few names: their
        // keys are kept rather than made again.
        auto& cache = KEYS.slot();
        if (cache.size() > 4096) cache.clear();
        static const rules::items::AlphabetKey NONE;
        std::vector<const rules::items::AlphabetKey*> keys(out.size(), &NONE);
        for (size_t p = 0; p < out.size(); ++p) {
            if (out[p] >= names.size()) continue;
            auto it = cache.find(names[out[p]]);
            if (it == cache.end()) it = cache.emplace(names[out[p]], rules::items::alphabet_key(names[out[p]])).first;
            keys[p] = &it->second;
        }
        std::vector<size_t> order(out.size());
        std::iota(order.begin(), order.end(), 0);
        if (sort == 1)
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return *keys[a] < *keys[b]; });
        else std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return *keys[b] < *keys[a]; });
        std::vector<size_t> sorted(out.size());
        for (size_t p = 0; p < order.size(); ++p) sorted[p] = out[order[p]];
        return sorted;
    }
    if (sort == 3) std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) { return price(a) > price(b); });
    else std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) { return price(a) < price(b); });
    return out;
}

std::optional<size_t> follow_selection(const std::vector<size_t>& before, const std::vector<size_t>& after,
                                       std::optional<size_t> selected) {
    if (!selected || *selected >= before.size()) return std::nullopt;
    const auto it = std::find(after.begin(), after.end(), before[*selected]);
    if (it == after.end()) return std::nullopt;
    return size_t(it - after.begin());
}

std::optional<size_t> after_trade(size_t count, std::optional<size_t> selected) {
    if (count == 0) return std::nullopt;
    return std::min(count - 1, selected.value_or(0));
}

std::optional<std::pair<size_t, size_t>> shown_mark(std::string_view shortened,
                                                    std::optional<std::pair<size_t, size_t>> match) {
    if (!match || match->first >= match->second) return std::nullopt;
    std::string_view body = shortened;
    constexpr std::string_view ELLIPSIS = "\u2026";
    if (body.size() >= ELLIPSIS.size() && body.substr(body.size() - ELLIPSIS.size()) == ELLIPSIS)
        body.remove_suffix(ELLIPSIS.size());
    if (match->second > body.size()) return std::nullopt;
    auto boundary = [&](size_t at) { return at >= body.size() || (uint8_t(body[at]) & 0xC0) != 0x80; };
    if (!boundary(match->first) || !boundary(match->second)) return std::nullopt;
    return match;
}

ItemGrid item_grid(float w, float h, float k, size_t n) {
    ItemGrid g;
    const float kk = std::max(k, 1e-6f);
    const float a = std::max(w - 18 * kk, 5.0f), height = std::max(h, 0.0f);
    const float c0 = std::max(std::floor(a / (56 * kk)), 5.0f);
    const float w0 = std::max(std::floor(a / c0), 1.0f);
    g.rows = size_t(std::max(std::floor(height / w0 + 0.5f), 1.0f));
    g.cell = std::max(std::floor(std::min(w0, height / float(g.rows))), 1.0f);
    g.columns = std::max<size_t>(size_t(std::floor(a / g.cell)), 5);
    g.total = std::max(g.rows, n / g.columns + 1);
    return g;
}

float text_ratio(float k, float text_setting, float line_height, const std::function<size_t(float)>& lines_at) {
    for (const float f : {1.5f, 1.25f}) {
        if (text_setting + 0.001f < f) continue;
        float trial = k * f;
        const float n = std::round(trial);
        if (n >= 1 && n >= 0.85f * trial && n <= 1.12f * trial) trial = n;
        const float r = trial / std::max(k, 1e-6f);
        if (r * line_height * float(lines_at(r)) + 28 * k <= 193 * k) return r;
    }
    return 1;
}

}  // namespace ui::building_view
