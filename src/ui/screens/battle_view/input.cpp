// The player's pointer, clicks, taps and keys turned into battle commands,
// the hover hint that tells what a click would do, the control buttons and
// the cursor the screen asks for.
#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/placement.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::battle_view {

using rules::battle::OptionKind;
using rules::battle::Preview;

namespace {


size_t scalar_count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) (void)text::next_utf8(s, i);
    return n;
}

std::string signed_text(int32_t v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

}  // namespace

std::optional<Cell> BattleView::cell_under_mouse(const Layout& l) const {
    const bool touch = display::DP > 0;
    std::optional<Cell> found;
    each_cell(battle.formation, l, [&](const Cell& c, shell::Vec2 p) {
        const shell::Rect r{p.x, p.y, l.card_w, l.card_h};
        if (touch) widgets::FINGER_NOW.slot().borrow_mut([&](widgets::Rects& v) { v.push_back(r); });
        if (!found && widgets::pointer_in(r.x, r.y, r.w, r.h)) found = c;
    });
    return found;
}

void BattleView::player_input(const Layout& l, size_t acting) {
    std::optional<size_t> target;
    if (widgets::key(static_cast<uint16_t>(shell::Key::Space))) {
        target = acting;
    } else {
        if (!widgets::clicked()) return;
        const std::optional<Cell> c = cell_under_mouse(l);
        if (!c) return;
        target = battle.at(static_cast<rules::battle::Team>(c->side), c->slot.row, c->slot.col);
        if (!target) {
            const Fighter& a = battle.fighters[acting];
            if (c->side != static_cast<uint8_t>(a.team)) return;
            const rules::formation::Slot from = a.slot;
            if (battle.move_active(c->slot.row, c->slot.col) != rules::battle::MoveResult::Done) return;
            audio::cue(audio::CueKind::CardMove);
            fx = Fx::card_move(l, acting, c->side, battle.formation, from, c->slot);
            return;
        }
    }
    const std::vector<OptionKind> options = battle.options(acting, *target);
    if (!options.empty()) {
        std::vector<Fighter> before = battle.fighters;
        const rules::battle::ActOr r = battle.act_with(*target, options.front());
        if (!r) return;
        fx = Fx::act(battle, acting, *r.result, std::move(before), card_distance(l, battle, acting, r.result->target));
        note_log();
        return;
    }
    if (*target == acting) {
        battle.pass();
        fx = Fx::pass(acting);
    }
}

uint8_t BattleView::pointer() const {
    if (exit_open) return 0;
    if (quick) return 3;
    if (fx && fx->is_pass()) return 3;
    std::optional<size_t> who;
    if (fx && decided()) who = fx->actor;
    else if (!decided()) who = battle.active_fighter();
    if (who && ai_side(*who)) return 3;
    if (victory_timer) return 3;
    return 0;
}

std::string preview_text(const Battle& b, size_t actor, size_t target, OptionKind kind) {
    const Preview p = b.preview(actor, target, kind);
    switch (p.kind) {
        case Preview::Kind::Buff: {
            std::string out;
            const std::pair<std::string_view, int32_t> parts[] = {{i18n::tr("Attack"), p.buff.attack},
                                                                  {i18n::tr("Defence"), p.buff.defence},
                                                                  {i18n::tr("Initiative"), p.buff.initiative},
                                                                  {i18n::tr("Actions"), p.buff.actions}};
            for (const auto& [label, v] : parts) {
                if (v == 0) continue;
                if (!out.empty()) out += "  ";
                out += std::string(label) + ": " + signed_text(v);
            }
            return out.empty() ? std::string(i18n::tr("No effect")) : out;
        }
        case Preview::Kind::Healing: return i18n::fill(i18n::tr("Heals +{h} hits"), {{"h", p.amount}});
        case Preview::Kind::Damage: break;
    }
    const int32_t hp = target < b.fighters.size() ? b.fighters[target].hp : 0;
    if (p.amount >= hp) return i18n::fill(i18n::tr("Damage -{d} hits (kills)"), {{"d", p.amount}});
    if (kind == OptionKind::LongStrike) return i18n::fill(i18n::tr("Long strike: damage -{d} hits"), {{"d", p.amount}});
    return i18n::fill(i18n::tr("Damage -{d} hits"), {{"d", p.amount}});
}

std::optional<BattleView::HintLines> BattleView::compute_hint(const Cell& c) const {
    const auto a = battle.active_fighter();
    if (!a) return std::nullopt;
    const Fighter& actor = battle.fighters[*a];
    const auto f = battle.at(static_cast<rules::battle::Team>(c.side), c.slot.row, c.slot.col);
    if (f) {
        const std::vector<OptionKind> options = battle.options(*a, *f);
        if (!options.empty()) {
            const OptionKind k = options.front();
            const std::string& name = battle.fighters[*f].name;
            std::string first;
            switch (k) {
                case OptionKind::Curse:
                    first = i18n::fill(i18n::tr("Click to curse \"{name}\""), {{"name", name}});
                    break;
                case OptionKind::Heal:
                    first = i18n::fill(i18n::tr("Click to heal \"{name}\""), {{"name", name}});
                    break;
                case OptionKind::Bless:
                    first = i18n::fill(i18n::tr("Click to bless \"{name}\""), {{"name", name}});
                    break;
                default: first = i18n::fill(i18n::tr("Click to attack \"{name}\""), {{"name", name}}); break;
            }
            HintLines h;
            h.lines = {first, preview_text(battle, *a, *f, k)};
            if (k == OptionKind::Heal || k == OptionKind::Bless) h.second = {0.05f, 0.25f, 0.75f, 1};
            return h;
        }
        if (*f == *a)
            return HintLines{{i18n::fill(i18n::tr("Click (or press SPACE) to pass one action of \"{name}\""),
                                         {{"name", actor.name}})},
                             {}};
        return std::nullopt;
    }
    if (c.side != static_cast<uint8_t>(actor.team)) return std::nullopt;
    const std::vector<rules::formation::Slot> free = battle.moves(*a);
    if (std::find(free.begin(), free.end(), c.slot) == free.end()) return std::nullopt;
    return HintLines{{i18n::fill(i18n::tr("Click to move \"{name}\" here"), {{"name", actor.name}})}, {}};
}

std::optional<BattleView::HintLines> BattleView::hint_for(const Cell& c) const {
    const StateKey key = state_key(battle);
    if (hint_cache && hint_cache->key == key && hint_cache->cell == c) return hint_cache->lines;
    hint_cache = HintCache{key, c, compute_hint(c)};
    return hint_cache->lines;
}

std::optional<BattleView::HintLines> BattleView::hint_lines(const Layout& l) const {
    // A hovered spell badge's popup stands there instead.
    if (!players_turn() || spell_badges::PENDING.slot()) return std::nullopt;
    const std::optional<Cell> c = cell_under_mouse(l);
    if (!c) return std::nullopt;
    return hint_for(*c);
}

void BattleView::hint(const Layout& l) const {
    const std::optional<HintLines> h = hint_lines(l);
    if (!h || h->lines.empty()) return;
    const float k = l.k, size = std::round(13 * k);
    float widest = 0;
    for (const std::string& s : h->lines) widest = std::max(widest, widgets::measure(s, size).width);
    const float w = 14 * k + widest, hh = 8 * k + 16 * k * float(h->lines.size());
    const mapped::Point p = frame_input::pointer();
    const shell::Size sc = widgets::screen_size();
    float x = std::min(std::max(float(sc.w) - w - 2, 2.0f), std::max(p.x - 0.4f * w, 2.0f));
    float y = std::max(p.y - hh - 6 * k, 2.0f);
    const shell::Rect r = widgets::placed({x, y, w, hh}, p.x, p.y, w, hh);
    chrome::fill(r, {0.93f, 0.89f, 0.72f, 0.95f});
    chrome::outline(r, 1, {0.2f, 0.15f, 0.1f, 1});
    widgets::text(h->lines[0], {0.08f, 0.05f, 0.02f, 1}, r.x + 7 * k, r.y + 16 * k, size);
    if (h->lines.size() > 1) widgets::text(h->lines[1], h->second, r.x + 7 * k, r.y + 32 * k, size);
}

void BattleView::controls(const Layout& l, bool over) {
    if (over || decided() || quick) return;
    const shell::Rect b = l.buttons;
    const float k = l.k, gap = 4 * k;
    if (watch || both_auto()) {
        const float w = (b.w - 8 * k) / 3;
        if (widgets::button(i18n::fill(i18n::tr("Speed {n}x (S)"), {{"n", speed}}), true, {b.x, b.y, w, b.h}))
            next_speed();
        if (widgets::button(i18n::tr("Skip (Q)"), true, {b.x + w + gap, b.y, w, b.h})) quick_battle();
        if (widgets::button(i18n::tr("Take over (W)"), true, {b.x + 2 * (w + gap), b.y, w, b.h})) toggle_watch();
        return;
    }
    const float w1 = 0.62f * (b.w - gap);
    const std::string_view first = at_start() ? i18n::tr("Quick battle (Q)") : i18n::tr("Finish automatically (Q)");
    if (widgets::button(first, true, {b.x, b.y, w1, b.h})) quick_battle();
    if (widgets::button(i18n::tr("Watch (W)"), true, {b.x + w1 + gap, b.y, b.w - w1 - gap, b.h})) toggle_watch();
}

void BattleView::copy_battle_code() {
    if (shell::Shell* sh = shell::active()) sh->set_clipboard(code);
    const size_t n = scalar_count(code);
    notice = std::pair<std::string, double>(
        i18n::fill(i18n::tr("Battle code copied ({n} characters): paste it in a chat or in «Custom battle»."),
                   {{"n", n}}),
        clock::now());
}

void BattleView::toggle_watch() {
    battle.start_play();
    if (watch) {
        watch = false;
        if (both_auto()) automatic[0] = false;
    } else if (both_auto()) {
        automatic[0] = false;
    } else {
        watch = true;
    }
}

void BattleView::next_speed() {
    speed = speed == 1 ? 2 : speed == 2 ? 4 : speed == 4 ? 1 : 2;
    SPEED.slot() = speed;
}

}  // namespace ui::battle_view
