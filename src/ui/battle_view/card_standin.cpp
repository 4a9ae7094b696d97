#include "ui/battle_view/card_standin.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/parchments.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/widgets/text.hpp"

namespace ui::battle_view::plain_card {

using qm::data::Stat;

namespace {

constexpr shell::Color INK{0.18f, 0.12f, 0.06f, 1};
constexpr shell::Color GOLD{0.95f, 0.78f, 0.30f, 1};

void card(const Sheet& s, shell::Rect r, float size) {
    chrome::parchment(r, false);
    float y = r.y + size * 2;
    const float x = r.x + size;
    widgets::text_fit(s.name, INK, x, y, r.w - 2 * size, std::round(size * 1.3f));
    y += size * 1.8f;
    auto line = [&](const std::string& t, shell::Color c) {
        if (y > r.y + r.h - size * 0.5f) return;
        widgets::text_fit(t, c, x, y, r.w - 2 * size, size);
        y += size * 1.35f;
    };
    line(i18n::fill(i18n::tr("Level {level}"), {{"level", s.level}}), INK);
    line(i18n::fill(i18n::tr("Hits: {hp}/{max}"), {{"hp", s.hp}, {"max", s.stats.max_hp()}}), INK);
    line(i18n::fill(i18n::tr("Attack: {a}"), {{"a", s.stats[Stat::AttackBlow]}}), INK);
    line(i18n::fill(i18n::tr("Defence: {d}"), {{"d", s.stats[Stat::DefenceBlow]}}), INK);
    if (s.stats[Stat::AttackShot] > 0) line(i18n::fill(i18n::tr("Shot: {a}"), {{"a", s.stats[Stat::AttackShot]}}), INK);
    if (s.stats[Stat::MagicPower] > 0) line(i18n::fill(i18n::tr("Magic: {a}"), {{"a", s.stats[Stat::MagicPower]}}), INK);
    line(i18n::fill(i18n::tr("Initiative: {a}"), {{"a", s.stats[Stat::Initiative]}}), INK);
    for (const auto& [t, c] : s.extra) line(t, c);
}

}  // namespace

void draw_in_face(const Sheet& s, shell::Rect r) { card(s, r, std::round(std::max(r.w / 18, 10.0f))); }
void draw_band_in_face(const Sheet& s, shell::Rect r) { card(s, r, std::round(std::max(r.h / 22, 10.0f))); }

void stat_strip_impl(shell::Rect r, const rules::units::Stats& shown, int32_t hp, bool active) {
    chrome::fill(r, active ? shell::Color{0.22f, 0.18f, 0.10f, 0.95f} : shell::Color{0.10f, 0.09f, 0.07f, 0.92f});
    const float size = std::round(std::max(r.h / 3.2f, 8.0f));
    const int32_t attack = std::max({shown[Stat::AttackBlow], shown[Stat::AttackShot], shown[Stat::MagicPower]});
    widgets::text_centered(std::to_string(hp) + "/" + std::to_string(shown.max_hp()), {0.96f, 0.91f, 0.76f, 1},
                           r.x + r.w / 2, r.y + r.h * 0.45f, size);
    widgets::text_centered(i18n::fill(i18n::tr("Atk {a}"), {{"a", attack}}), GOLD, r.x + r.w / 2, r.y + r.h * 0.88f,
                           size);
}

}  // namespace ui::battle_view::plain_card
