#include "ui/kit/controls/spell_card/card.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/i18n/i18n.hpp"
#include "formats/qm/data/spells.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/spell_hint/spell_hint.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/labels.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::spell_card {

namespace {

constexpr shell::Color SHORT{1.0f, 0.40f, 0.38f, 1};

// The install's "Magic" text in Russian, else the English one translated.
std::string magic_text(std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Magic", key)) return *t;
    return std::string(i18n::tr(english));
}

int32_t mana_cost(const rules::playthrough::Game* game, const qm::data::SpellDef& spell) {
    return game ? game->cast_cost(spell).second : spell.cost_mana;
}

}  // namespace

void card_paper(shell::Rect r, uint8_t look) {
    static constexpr std::array<int32_t, 3> M[3] = {{1024, 1024, 1024}, {1024, 1024, 1024}, {2700, 2700, 2700}};
    static constexpr std::array<int32_t, 3> O[3] = {{-148, -132, -148}, {-128, -112, -128}, {-548, -548, -659}};
    const uint8_t l = (look > 2 ? uint8_t(2) : look);
    if (auto t = chrome::win_scaled("Win-paper", M[l], O[l]))
        sharp::draw(t->id, r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h, shell::Rect{20, 20, 286, 112}));
    else chrome::surface_alpha(r, 3, 1.0f);
    chrome::outline(r, std::max(chrome::k(), 1.0f), {0.8f, 0.8f, 0.84f, 1});
}

std::string hours(int64_t minutes, bool long_unit) {
    const int64_t n = int64_t(std::llround(double(minutes) / 60.0));
    const std::string unit = long_unit ? magic_text("Hours", "hours") : magic_text("Hour", "h");
    return std::to_string(n) + " " + unit;
}

CardText card_layout(const rules::playthrough::Game* game, const qm::data::SpellDef& spell, bool check_mana,
                     float width, float scale) {
    CardText c;
    const int32_t cost = mana_cost(game, spell);
    c.mana_short = check_mana && game && game->mana < cost;
    c.title_size = qm_font::native_size(qm_font::Face::Label, 17 * scale);
    c.title_line = qm_font::native_line_height(qm_font::Face::Label, 18 * scale);
    c.body_size = qm_font::native_size(qm_font::Face::Regular, 12 * scale);
    c.body_line = qm_font::native_line_height(qm_font::Face::Regular, 13 * scale);
    const float w = std::max(width, 1.0f);
    qm_font::with_face(qm_font::Face::Label, [&] { c.title = widgets::wrap(spell.name, w, c.title_size); });
    const auto entries =
        rules::spell_hint::effect_entries(spell, [](std::string_view key) { return spell_badges::label(key); });
    if (entries.empty()) return c;
    for (const auto& e : entries) {
        const shell::Color col = c.mana_short ? SHORT
                                 : e.good     ? shell::Color{0.29f, 0.73f, 1.0f, 1}
                                              : shell::Color{0.90f, 0.90f, 0.51f, 1};
        for (auto& row : widgets::wrap_coloured({{e.text, col}}, w, c.body_size)) c.body.push_back(std::move(row));
    }
    const int64_t cast_hours = std::max<int64_t>(game ? game->card_cast_hours(spell) : spell.time_cast.value_or(0), 0);
    const std::string cost_line = magic_text("Mana", "Mana:") + " " + std::to_string(cost) + ", " +
                                  magic_text("Reading", "Reading:") + " " + hours(cast_hours * 60, false);
    const int64_t lasts = spell.time_work.value_or(0);
    const std::string duration = lasts >= 1 ? magic_text("TimeOfEffect", "Lasts:") + " " + hours(lasts * 60, true)
                                            : magic_text("MomentaryEffect", "Instant effect");
    const shell::Color col = c.mana_short ? SHORT : shell::Color{0.92f, 0.65f, 0.29f, 1};
    for (const std::string& line : {cost_line, duration})
        for (std::string& row : widgets::wrap(line, w, c.body_size)) c.body.push_back({{std::move(row), col}});
    c.gap = c.body_line;
    return c;
}

void probe_text(std::string_view text, float cx, float baseline, float size) {
    if (!text_probe::on() || text.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    const float w = widgets::measure(text, size).width;
    const float h = widgets::measure("Н", size).height;
    text_probe::record(text, cx - w / 2, baseline, w, size, h);
}

void card_text(const rules::playthrough::Game* game, const qm::data::SpellDef& spell, shell::Rect r, bool check_mana,
               float scale) {
    const float k = chrome::k();
    const CardText c = card_layout(game, spell, check_mana, r.w - 12 * k, scale);
    const float top = r.y + std::max((r.h - c.height()) / 2, 3 * k);
    const float cx = r.x + r.w / 2;
    const shell::Color title = c.mana_short ? shell::Color{1.0f, 0.69f, 0.33f, 1}
                                            : shell::Color{0.96f, 0.91f, 0.76f, 1};
    typography::with(typography::Role::Caption, [&] {
        for (size_t j = 0; j < c.title.size(); ++j) {
            const float base = top + c.title_line * float(j) + 0.72f * c.title_size;
            widgets::shadow_centered(c.title[j], title, cx, base, c.title_size);
            probe_text(c.title[j], cx, base, c.title_size);
        }
    });
    float base = top + c.title_line * float(c.title.size()) + c.gap + 0.72f * c.body_size;
    for (const auto& line : c.body) {
        if (base > r.y + r.h - 2 * k) break;
        widgets::shadow_coloured(line, true, cx, base, c.body_size);
        std::string all;
        for (size_t i = 0; i < line.size(); ++i) all += (i ? " " : "") + line[i].first;
        probe_text(all, cx, base, c.body_size);
        base += c.body_line;
    }
}

bool book_button(shell::Rect r, std::string_view label, bool enabled, bool phone, float text_size) {
    const uint32_t state = widgets::button_state(r, enabled);
    // Held draws the pressed look only.
    widgets::marble_frame(r, enabled, (state & widgets::HELD_DOWN) != 0, false);
    const shell::Color col = enabled ? shell::Color{1, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1};
    typography::with(typography::Role::Button, [&] {
        widgets::button_label(label, r, col, phone ? text_size : std::max(display::TEXT_SIZE, 1.0f));
    });
    if (!enabled || !(state & widgets::CLICKED)) return false;
    audio::cue(0);
    return true;
}

void draw_card(const rules::playthrough::Game* game, const qm::data::SpellDef& spell, shell::Rect r, float text_scale,
               float icon) {
    // A spell the hero's mana does not cover lies on the book's unaffordable paper.
    card_paper(r, game && game->mana < mana_cost(game, spell) ? 2 : 0);
    const float side = std::max(std::min({r.h - 12, icon, r.w / 3}), 1.0f);
    spell_badges::spell_icon(spell, {r.x + 6, r.y + 6, side, side});
    card_text(game, spell, {r.x + side + 12, r.y, r.w - side - 12, r.h}, false, text_scale);
}

}  // namespace ui::spell_card
