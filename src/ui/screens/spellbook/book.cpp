#include "ui/screens/spellbook/book.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/spell_card/card.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/map/render_cache/kept_frame.hpp"
#include "ui/map/spell_cast/cast.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/map/world_view/book_slots.hpp"

namespace ui::spellbook {

namespace {

using shell::Rect;

constexpr shell::Color CREAM{0.96f, 0.91f, 0.76f, 1};

std::string magic_text(std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Magic", key)) return *t;
    return std::string(i18n::tr(english));
}

// Puts the window scale back on every way out of the frame.
struct WindowScale {
    float old = display::WINDOW_K;
    ~WindowScale() { display::WINDOW_K = old; }
};

bool inside(Rect r) {
    if (widgets::BLOCKED.slot()) return false;
    const mapped::Point p = frame_input::pointer();
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

bool key_down(shell::Key k) { return widgets::key(uint16_t(k)); }

void empty_slot(Rect r, float k, float square) {
    if (auto t = chrome::win_scaled("Win-paper", {1024, 1024, 1024}, {-180, -140, -113})) {
        sharp::draw(t->id, r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h, Rect{20, 20, 286, 112}));
        chrome::outline(r, std::max(k, 1.0f), {0.8f, 0.8f, 0.84f, 1});
    } else {
        chrome::surface_alpha(r, 3, 1.0f);
        chrome::text_box_sides(r);
        chrome::text_box_frame(r);
        chrome::multiply([&] { chrome::fill(r, {0.62f, 0.78f, 0.5f, 1}); });
    }
    const Rect sq{r.x + 6 * k, r.y + 6 * k, square, square};
    if (auto t = chrome::win_scaled("MSign", {1024, 1024, 1024}, {-192, -192, -192}))
        chrome::subtractive([&] {
            sharp::draw(t->id, sq.x, sq.y, {1, 1, 1, 1}, sharp::DrawParams::sized(sq.w, sq.h));
        });
    else if (auto f = chrome::win_fx("MSign", 4))
        sharp::draw(f->id, r.x + 4 * k, r.y + 4 * k, {1, 1, 1, 1}, sharp::DrawParams::sized(square, square));
    const Rect text{r.x + 4 * k + square, r.y, r.w - 4 * k - square, r.h};
    const std::string words = magic_text("NoSpell", "No\nspells\nlearnt");
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        const size_t nl = words.find('\n', at);
        lines.push_back(words.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    const float size = 15 * k, cx = text.x + text.w / 2;
    qm_font::with_face(qm_font::Face::Label, [&] {
        // The words stand on one line where the card is wide enough for it.
        std::string one;
        for (const std::string& l : lines) one += (one.empty() ? "" : " ") + l;
        if (lines.size() > 1 && widgets::measure(one, size).width <= text.w - 8 * k) lines = {one};
    });
    float base = r.y + r.h / 2 - 8 * k * float(lines.size() - 1) + 0.36f * size;
    qm_font::with_face(qm_font::Face::Label, [&] {
        for (const std::string& l : lines) {
            const float w = widgets::measure(l, size).width;
            widgets::text_exact(l, {0, 0, 0, 1}, cx - w / 2 + 2 * k, base + 2 * k, size);
            widgets::text_exact(l, {0, 0, 0, 1}, cx - w / 2 - k, base - k, size);
            widgets::text_exact(l, {0.51f, 0.45f, 0.33f, 1}, cx - w / 2, base, size);
            base += 16 * k;
        }
    });
}

}  // namespace

bool army_spell(const qm::data::SpellDef& s) { return qm::data::on_enemy(s); }

std::vector<const qm::data::SpellDef*> shown_spells(const rules::playthrough::Game& game, uint8_t filter) {
    std::vector<const qm::data::SpellDef*> out;
    for (const qm::data::SpellDef* s : game.book())
        if (filter == 0 || (filter == 1 && !army_spell(*s)) || (filter == 2 && army_spell(*s))) out.push_back(s);
    return out;
}

namespace {

// The book's frame as a picture: drawn again when a turned page, a hover, a
// notice or the language changes what it draws.
constinit local::Local<render_cache::KeptFrame> KEPT{[] { return render_cache::KeptFrame(); }};

ScreenResult book(rules::playthrough::Game& game, qm_art::QmArt* art, screen::SpellBook& st,
                  std::optional<std::string>& notice) {
    // A click on the bar behind is the default answer of the frame.
    ScreenResult result = map_screen(world_view::window_backdrop(game, art, 6));
    WindowScale restore;
    const shell::Size screen = widgets::screen_size();
    const float dp = display::DP;
    float dw = 836, dh = 600;
    const window_layout::BookSize upright = window_layout::upright_book_video(560);
    if (upright.upright) dw = upright.w, dh = upright.h;
    const window_layout::Placement place = window_layout::portrait_game_now(dw, dh);
    if (place.placed) display::WINDOW_K = place.k;
    const float k = chrome::k();
    Rect win;
    if (place.placed) {
        win = {place.x, place.y, place.w, place.h};
    } else {
        const float w = std::round(836 * k), h = std::round(600 * k);
        win = {std::round((float(screen.w) - w) / 2),
               std::round(std::max((float(screen.h) - chrome::bar_height() - h) / 2, 2.0f)), w, h};
    }
    const std::string title = magic_text("Title", "The hero's spell book");
    const game_look::WindowOut out = game_look::window_styled(win, title, 0, true);
    const Rect c = out.content;
    const float pad = 8 * k, T = std::max(display::TEXT_SIZE, 1.0f);
    const bool phone = place.placed && dp > 0;
    const float bh = 44 * dp * T, y1 = win.y + win.h - 26 * k - bh, y2 = y1 - 6 * dp - bh;
    const float A = phone ? y2 - pad - c.y : c.h - 23 * k - 18 * k * T;

    // The grid.
    size_t rows = 5, cols = 3;
    float cw = (c.w - 4 * pad) / 3, ch = (A - 6 * pad) / 5;
    if (place.placed) {
        rows = size_t(std::max(1.0f, std::floor((A / k - 8) / 104)));
        cols = 2;
        cw = (c.w - 3 * pad) / 2;
        ch = (A - pad * float(rows + 1)) / float(rows);
    }
    float s = k;
    if (place.placed && dp > 0) {
        const float fw = (float(screen.w) - 12) / 480, fh = (float(screen.h) - chrome::bar_height() - 4) / 211;
        s = std::max(k, std::min({dp, fw, fh}));
        const float n = std::round(s);
        if (n >= 1 && n >= 0.85f * s && n <= 1.12f * s) s = n;
        s = std::max(std::min(s, fw), k);
    }
    if (display::TEXT_SIZE != 1) {
        s *= display::TEXT_SIZE;
        const float n = std::round(s);
        if (n >= 1 && n >= 0.85f * s && n <= 1.12f * s) s = n;
    }
    const size_t per_page = rows * cols;

    const std::vector<const qm::data::SpellDef*> list = shown_spells(game, st.filter);
    const size_t pages = std::max<size_t>((list.size() + per_page - 1) / per_page, 1);
    st.page = std::min<uint64_t>(st.page, pages - 1);
    Layout& layout = LAYOUT.slot();
    layout = Layout{win, c, {}, {}, {}, {}, pages};

    // Buttons and page controls.
    static const char* const FILTERS[3] = {"All spells", "Spells on your army", "Enemy spells"};
    const float row_y = win.y + win.h - 26 * k - 18 * k * T, row_h = 18 * k * T;
    const Rect filter_r = phone ? Rect{c.x + pad, y1, std::round((c.w - 2 * pad) * 0.55f), bh}
                                : Rect{c.x + pad, row_y, 150 * k, row_h};
    layout.filter = filter_r;
    if (spell_card::book_button(filter_r, i18n::tr(FILTERS[(st.filter > 2 ? uint8_t(2) : st.filter)]), true, phone,
                                14 * dp * T)) {
        st.filter = uint8_t((st.filter + 1) % 3);
        st.page = 0;
    }
    bool closed = out.closed;
    if (phone) {
        const float x = filter_r.x + filter_r.w + pad;
        closed = spell_card::book_button({x, y1, std::max(c.x + c.w - pad - x, 0.0f), bh}, i18n::tr("Close"), true,
                                         true, 14 * dp * T) ||
                 closed;
    }
    if (pages >= 2) {
        const Rect next = phone ? Rect{c.x + c.w - pad - 72 * dp, y2, 72 * dp, bh}
                                : Rect{c.x + c.w - pad - 26 * k, row_y, 26 * k, row_h};
        const Rect prev = phone ? Rect{c.x + pad, y2, 72 * dp, bh} : Rect{next.x - 32 * k, row_y, 26 * k, row_h};
        layout.prev = prev;
        layout.next = next;
        int64_t d = 0;
        if (spell_card::book_button(prev, "<", st.page > 0, phone, 14 * dp * T)) d -= 1;
        if (spell_card::book_button(next, ">", st.page + 1 < pages, phone, 14 * dp * T)) d += 1;
        if (inside(win) && !frame_input::HELD.slot()) {
            const float wheel = widgets::wheel() + frame_input::synthetic_wheel();
            if (wheel > 0) d -= 1;
            else if (wheel < 0) d += 1;
        }
        if (key_down(shell::Key::PageUp) || key_down(shell::Key::Left)) d -= 1;
        if (key_down(shell::Key::PageDown) || key_down(shell::Key::Right)) d += 1;
        st.page = uint64_t(std::clamp<int64_t>(int64_t(st.page) + d, 0, int64_t(pages) - 1));
        if (dp > 0) widgets::note_finger_target(win);
        const std::string label = std::to_string(st.page + 1) + " / " + std::to_string(pages);
        const float size = phone ? 14 * dp * T : 13 * k;
        const float base = phone ? y2 + bh / 2 + 0.36f * size : row_y + 0.72f * row_h;
        widgets::shadow_centered(label, CREAM, c.x + c.w / 2, base, size);
    }

    // The cards.
    std::optional<size_t> chosen;
    std::optional<std::string> short_tip;  // drawn over every card
    for (size_t i = 0; i < per_page; ++i) {
        const size_t col = i / rows, row = i % rows;
        const Rect r{c.x + pad + (cw + pad) * float(col), c.y + pad + (ch + pad) * float(row), cw, ch};
        const size_t index = size_t(st.page) * per_page + i;
        layout.cards.push_back(r);
        const float square = ch - 8 * k;
        if (index >= list.size()) {
            empty_slot(r, k, square);
            continue;
        }
        const qm::data::SpellDef& spell = *list[index];
        const bool hovered = inside(r);
        const bool short_of_mana = game.mana < game.cast_cost(spell).second;
        spell_card::card_paper(r, short_of_mana ? 2 : hovered ? 1 : 0);
        const Rect sq{r.x + 4 * k, r.y + 4 * k, square, square};
        bool lit = false;
        if (hovered && !short_of_mana)
            if (const auto* t = std::get_if<chrome::Texture>(&spell_badges::lit_picture(spell))) {
                sharp::draw(t->id, sq.x, sq.y, {1, 1, 1, 1}, sharp::DrawParams::sized(sq.w, sq.h));
                lit = true;
            }
        if (!lit) spell_badges::spell_icon(spell, sq);
        qm_font::with_face(qm_font::Face::Regular, [&] {
            spell_card::card_text(&game, spell, {sq.x + sq.w, r.y, r.x + r.w - sq.x - sq.w, r.h}, true, s);
        });
        if (hovered && short_of_mana) {
            std::string tip = magic_text("NoManaForSpell", "Not enough mana\nto cast this spell!");
            std::replace(tip.begin(), tip.end(), '\n', ' ');
            short_tip = std::move(tip);
        }
        if (hovered && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot() &&
            (widgets::clicked() || widgets::tapped_in(r))) {
            st.selected = index;
            chosen = index;
        }
    }

    if (short_tip) widgets::tooltip({{*short_tip, {1.0f, 0.33f, 0.25f, 1}}});

    // Casting.
    if (chosen) {
        const qm::data::SpellDef& spell = *list[*chosen];
        if (game.mana >= game.cast_cost(spell).second && game.in_cast_reach(uint32_t(spell.id))) {
            if (!army_spell(spell)) {
                result = map_screen(spell_cast::cast(game, uint32_t(spell.id), rules::magic::Own{}, notice));
            } else if (!game.foe) {
                world_view::TARGETING.slot() = world_view::Targeting{true, uint32_t(spell.id)};
                result = Screen(screen::WorldMap{});
            }
        }
    }

    // Closing.
    if (!closed && ((!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) ||
                    widgets::key(keymap::key_for(keymap::Action::SpellBook))))
        closed = true;
    if (closed) return Screen(screen::WorldMap{});
    if (notice && !result)
        widgets::shadow_centered(*notice, {0.95f, 0.78f, 0.3f, 1}, win.x + win.w / 2, win.y + win.h - 8 * k, 14 * k);
    return result;
}

}  // namespace

ScreenResult frame(rules::playthrough::Game& game, qm_art::QmArt* art, screen::SpellBook& st,
                   std::optional<std::string>& notice) {
    ScreenResult result;
    render_cache::kept_frame(KEPT.slot(), [&] { result = book(game, art, st, notice); });
    return result;
}

}  // namespace ui::spellbook
