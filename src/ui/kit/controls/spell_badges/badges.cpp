// The cached spell pictures, the effect badges on unit cards and the popup
// of a hovered badge.
#include <algorithm>
#include <cmath>

#include "game/rules/content/content.hpp"
#include "game/rules/spell_hint/spell_hint.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/placement.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::spell_badges {

namespace {

constexpr shell::Color WHITE{1, 1, 1, 1};

std::optional<chrome::Texture> nearest_texture(const qm::gfx::Image& img) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return std::nullopt;
    std::optional<chrome::Texture> t = chrome::make_texture_on(*gpu, img);
    if (t) gpu->set_filter(t->id, shell::Filter::Nearest);
    return t;
}

// A one-pixel circle outline in short segments.
void ring(float cx, float cy, float r, shell::Color c) {
    constexpr int N = 24;
    for (int i = 0; i < N; ++i) {
        const float a0 = 6.2831853f * float(i) / N, a1 = 6.2831853f * float(i + 1) / N;
        widgets::line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1), 1, c);
    }
}

void sharp_draw(const chrome::Texture& t, shell::Rect r) {
    sharp::draw(t.id, r.x, r.y, WHITE, sharp::DrawParams::sized(r.w, r.h));
}

}  // namespace

const Pictures& pictures(const qm::data::SpellDef& spell) {
    auto& cache = PICTURES.slot();
    const uint32_t id = uint32_t(spell.id);
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    Pictures entry = Failed{};
    if (auto composed = compose_from_install(spell)) {
        auto s = nearest_texture(composed->first);
        auto l = nearest_texture(composed->second);
        if (s && l) entry = Pair{*s, *l};
    }
    return cache.emplace(id, entry).first->second;
}

const Lit& lit_picture(const qm::data::SpellDef& spell) {
    auto& cache = PICTURES_LIT.slot();
    const uint32_t id = uint32_t(spell.id);
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    Lit entry = Failed{};
    if (auto composed = compose_from_install(spell))
        if (auto t = nearest_texture(brightened(std::move(composed->second)))) entry = *t;
    return cache.emplace(id, entry).first->second;
}

bool draw_picture(const qm::data::SpellDef& spell, shell::Rect r) {
    const auto* pair = std::get_if<Pair>(&pictures(spell));
    if (!pair) return false;
    sharp_draw(pair->large, r);
    return true;
}

std::vector<std::pair<size_t, const qm::data::SpellDef*>> shown(
    std::span<const std::optional<rules::units::SpellSlot>> slots, uint64_t now, const rules::content::Content& c) {
    std::vector<std::pair<size_t, const qm::data::SpellDef*>> out;
    for (size_t i = 0; i < slots.size() && out.size() < 4; ++i) {
        if (!slots[i] || slots[i]->until <= now) continue;
        const qm::data::SpellDef* spell = c.spell(slots[i]->spell);
        if (!spell || spell->cost_mana <= 0) continue;
        out.emplace_back(i, spell);
    }
    return out;
}

void draw(shell::Rect card, std::span<const std::optional<rules::units::SpellSlot>> slots, int32_t life_lost,
          uint64_t now, const rules::content::Content& content) {
    const float b = card.w / 92;
    const auto badges = shown(slots, now, content);
    for (size_t j = 0; j < badges.size(); ++j) {
        const auto [slot, spell] = badges[j];
        const float x = std::round(card.x + 23 * b * float(j)), y = std::round(card.y + 70 * b), h = std::round(22 * b);
        const shell::Rect hit{x, y, b + h, b + h};
        if (display::DP > 0) widgets::note_finger_target(hit);
        const bool hovered = widgets::pointer_in(hit.x, hit.y, hit.w, hit.h);
        if (const auto* pair = std::get_if<Pair>(&pictures(*spell))) {
            if (hovered) chrome::additive([&] { sharp_draw(pair->small, {x, y, h, h}); });
            else sharp_draw(pair->small, {x, y, h, h});
        } else {
            const float cx = x + h / 2, cy = y + h / 2;
            widgets::circle(cx, cy, h / 2, {0, 0, 0, 0.8f});
            const bool army = spell->target == qm::data::SpellTarget::Enemy ||
                              spell->target == qm::data::SpellTarget::OneEnemy;
            const shell::Color inner = hovered ? WHITE
                                       : army  ? shell::Color{1.0f, 0.33f, 0.25f, 1}
                                               : shell::Color{0.45f, 0.7f, 1.0f, 1};
            widgets::circle(cx, cy, 0.7f * h / 2, inner);
            ring(cx, cy, h / 2, {0.8f, 0.8f, 0.84f, 1});
        }
        if (hovered) {
            const uint64_t until = slots[slot]->until;
            PENDING.slot() = Hint{*spell, until > now ? until - now : 0, life_lost};
        }
    }
}

shell::Rect popup_rect(float px, float py, float W, float H, shell::Size screen) {
    const float g = 0.9375f * chrome::k();
    const float sw = float(screen.w), sh = float(screen.h);
    float x = px + 21 * g, y = py + 37 * g;
    if (x + W > sw) x = px - 21 * g - W;
    if (y + H > sh) y = py - 37 * g - H;
    x = std::round(std::clamp(x, 0.0f, std::max(sw - W, 0.0f)));
    y = std::round(std::clamp(y, 0.0f, std::max(sh - H, 0.0f)));
    shell::Rect r = widgets::placed({x, y, W, H}, px, py, W, H);
    return {std::round(r.x), std::round(r.y), r.w, r.h};
}

void flush() {
    std::optional<Hint> hint = std::exchange(PENDING.slot(), std::nullopt);
    if (!hint) return;
    const float g = 0.9375f * chrome::k();
    const float W = std::round(420 * g), text_w = W - 66 * g - 8 * g;
    const float o = std::round(15 * g), t = std::round(20 * g);
    const rules::spell_hint::Lookup lookup = [](std::string_view key) { return label(key); };
    std::vector<std::vector<widgets::Run>> lines;
    for (const auto& e : rules::spell_hint::effect_entries(hint->spell, lookup)) {
        const shell::Color c = e.good ? shell::Color{0.45f, 0.7f, 1.0f, 1} : shell::Color{1.0f, 0.33f, 0.25f, 1};
        for (auto& row : widgets::wrap_coloured({{e.text, c}}, text_w, o)) lines.push_back(std::move(row));
    }
    if (auto lost = rules::spell_hint::life_lost_line(hint->spell, hint->life_lost, lookup))
        lines.push_back({{*lost, {1.0f, 0.33f, 0.25f, 1}}});
    lines.push_back({{rules::spell_hint::time_left_line(hint->left, lookup), {0.96f, 0.88f, 0.55f, 1}}});
    const float D = 6 * g + t + (3 * g + o) * float(lines.size());
    const float H = std::round(16 * g + std::max(D, 50 * g));
    const mapped::Point p = frame_input::pointer();
    const shell::Rect r = popup_rect(p.x, p.y, W, H, widgets::screen_size());
    chrome::fill({r.x + 6 * g, r.y + 6 * g, r.w, r.h}, {0, 0, 0, 0.4f});
    chrome::surface_alpha(r, 4, 0.95f);
    chrome::silver_frame(r, 1);
    const shell::Rect pic{r.x + 8 * g, r.y + (H - 50 * g) / 2, 50 * g, 50 * g};
    spell_badges::spell_icon(hint->spell, pic);
    const float title_base = r.y + (H - D) / 2 + 0.85f * t;
    widgets::shadow_text(hint->spell.name, {0.96f, 0.91f, 0.76f, 1}, r.x + 66 * g, title_base, t);
    float base = title_base + 6 * g + o;
    for (const auto& row : lines) {
        widgets::shadow_coloured(row, false, r.x + 66 * g, base, o);
        base += 3 * g + o;
    }
}

void forget() {
    PICTURES.slot().clear();
    PICTURES_LIT.slot().clear();
    PENDING.slot().reset();
}

void spell_icon(const qm::data::SpellDef& spell, shell::Rect r) {
    if (draw_picture(spell, r)) return;
    std::vector<const qm::data::SpellIcon*> layers;
    for (const auto& l : spell.icons)
        if (l.icon && l.icon->starts_with("_")) layers.push_back(&l);
    for (const auto& l : spell.icons)
        if (l.icon && !l.icon->starts_with("_")) layers.push_back(&l);
    bool drawn = false;
    for (const qm::data::SpellIcon* l : layers)
        if (const auto t = chrome::spell_icon(*l->icon, l->color.value_or(std::array<int32_t, 3>{0, 0, 0}))) {
            chrome::tex(*t, r, chrome::WHITE);
            drawn = true;
        }
    if (!drawn) {
        chrome::surface_alpha(r, 4, 1);
        std::string first = "?";
        if (!spell.name.empty()) {
            size_t i = 0;
            text::next_utf8(spell.name, i);
            first = spell.name.view().substr(0, i);
        }
        const float size = std::max(r.h / 2, 10.0f);
        const float w = widgets::measure(first, size).width;
        widgets::shadow_text(first, {0.96f, 0.91f, 0.76f, 1}, r.x + (r.w - w) / 2, r.y + 0.65f * r.h, size);
    }
    chrome::silver_frame(r, 1);
}

}  // namespace ui::spell_badges
