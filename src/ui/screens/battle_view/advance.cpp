// The battle's pace: the animation of the last action runs to its end before
// anything else moves; then the quick battle, the replay, the keys, the AI
// or the player's command give the next action. The "Maximum" AI's thinkers
// ponder the position in the background meanwhile.
#include <algorithm>
#include <cmath>

#include "game/rules/recording/apply.hpp"
#include "game/rules/battle/sound.hpp"
#include "game/rules/recording/play.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::battle_view {

using rules::battle::ActResult;
using rules::battle::OptionKind;
using rules::battle::StepResult;
namespace act = rules::recording::actions::battle_act;
namespace rec = rules::recording::actions;

namespace {

constexpr float PASS_TIME = 0.1f;
constexpr uint8_t CUE_CARD_MOVE = 9, CUE_ANSWER = 16;

uint16_t key_code(shell::Key k) { return static_cast<uint16_t>(k); }

// Whether the time passed a mark in this step.
bool passes(float before, float after, float mark) { return before < mark && after >= mark; }

void mark_hit(std::vector<std::pair<bool, bool>>& marks, size_t f, uint8_t kind) {
    if (f >= marks.size()) return;
    if (kind == 3 || kind == 4) marks[f].first = true;
    if (kind == 6) marks[f].second = true;
}

}  // namespace

std::pair<float, float> phases(float distance, std::optional<float> a) {
    float x = std::round(distance * 1.8f);
    if (a) x = std::min(x, (100 - *a) * 5);
    const float strike = a ? (100 - *a) * 3 / 1000 : 0.35f;
    return {x / 1000, strike};
}

float shake_duration(std::optional<float> a) {
    const float d = a ? (100 - *a) * 3 / 1000 * 0.2f / 0.35f : 0.2f;
    return std::clamp(d, 0.06f, 0.2f);
}

float shake_strength(int32_t damage, int32_t max_hp, bool died) {
    if (damage < 1) return 0;
    const float share = std::min(float(damage) / float(std::max(max_hp, 1)), 1.0f);
    return std::min(1.0f, 0.2f + 0.8f * share + (died ? 0.25f : 0.0f));
}

void Shake::hit(float s, std::optional<float> a) {
    if (s <= 0) return;
    float left = 0;
    if (elapsed < duration && duration > 0) {
        const float f = 1 - elapsed / duration;
        left = f * f * amplitude;
    }
    amplitude = std::min(1.0f, s + left);
    duration = shake_duration(a);
    elapsed = 0;
}

shell::Vec2 shake_offset(const Shake& s, float screen_h) {
    if (!shake_on() || s.duration <= 0 || s.elapsed >= s.duration) return {};
    const float f = 1 - s.elapsed / s.duration;
    const float a = screen_h * 0.006f * f * f * s.amplitude;
    if (a <= 0) return {};
    const double e = s.elapsed, pi = 3.14159265358979323846;
    const float x = std::round(a * float(std::sin(26 * pi * e) + std::sin(38 * pi * e + 1.7)) / 2);
    const float y = std::round(a * float(std::sin(30 * pi * e + 0.6) + std::sin(46 * pi * e + 0.3)) / 2);
    return {x, y};
}

Fx Fx::act(const Battle& b, size_t actor, const ActResult& r, std::vector<Fighter> before, float distance) {
    Fx f;
    const auto [travel, strike] = phases(distance, ANIM_SPEED.slot());
    f.travel = travel;
    f.strike = strike;
    rules::battle::Hit hit;
    hit.kind = r.outcome.kind;
    hit.target = static_cast<uint32_t>(r.target);
    // A blow the target answered flies back and lands on the actor.
    hit.flags = r.answer.total ? 1 : 0;
    f.echo = rules::battle::echo(b, actor, hit);
    f.what = r;
    f.before = std::move(before);
    f.actor = actor;
    return f;
}

Fx Fx::card_move(const Layout& l, size_t actor, uint8_t side, const rules::formation::Formation& form,
                 rules::formation::Slot from, rules::formation::Slot to) {
    Fx f;
    CardMove m;
    m.from = l.card_pos(side, display_cell(form, from));
    m.to = l.card_pos(side, display_cell(form, to));
    const float d = std::hypot(m.to.x - m.from.x, m.to.y - m.from.y);
    m.duration = std::min(std::round(0.7f * d * 92 / std::max(l.card_w, 1.0f)), 200.0f) / 1000;
    f.what = m;
    f.actor = actor;
    return f;
}

Fx Fx::pass(size_t actor) {
    Fx f;
    f.what = PassFx{};
    f.actor = actor;
    return f;
}

float Fx::hit() const { return travel + strike; }

float Fx::end() const {
    if (const auto* m = std::get_if<CardMove>(&what)) return m->duration;
    if (is_pass()) return PASS_TIME;
    if (echo == 2) return travel + strike;
    if (echo == 1) return travel + 2 * strike;
    return 2 * travel + 2 * strike;
}

shell::Vec2 BattleView::card_at(const Layout& l, size_t f, bool with_shake) const {
    const Fighter& x = fighter(f);
    shell::Vec2 p = l.card_pos(static_cast<uint8_t>(x.team), display_cell(battle.formation, x.slot));
    if (with_shake) {
        const shell::Vec2 o = shake_offset(shake, float(widgets::screen_size().h));
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

float card_distance(const Layout& l, const Battle& b, size_t from, size_t to) {
    if (from >= b.fighters.size() || to >= b.fighters.size()) return 0;
    auto centre = [&](size_t f) {
        const Fighter& x = b.fighters[f];
        const shell::Vec2 p = l.card_pos(static_cast<uint8_t>(x.team), display_cell(b.formation, x.slot));
        return shell::Vec2{p.x + l.card_w / 2, p.y + l.card_h / 2};
    };
    const shell::Vec2 a = centre(from), c = centre(to);
    return std::hypot(c.x - a.x, c.y - a.y) * 92 / std::max(l.card_w, 1.0f);
}

uint8_t action_cue(const Battle& b, size_t actor, OptionKind kind) {
    return uint8_t(11 + uint8_t(rules::battle::battle_sound_of(b, actor, kind)));
}

void BattleView::note_log() {
    if (battle.log.empty()) return;
    const std::string& line = battle.log.back();
    if (line.starts_with("--")) return;
    if (toast && toast->first == line) return;
    toast = std::pair<std::string, float>(line, 2.5f);
}

void BattleView::stop_thinkers() {
    for (auto& t : thinkers)
        if (t) t->rest();
    think_key.reset();
}

void BattleView::quick_battle() {
    analytics::GLUE.slot().autobattle = true;
    fx.reset();
    toast.reset();
    stop_thinkers();
    if (battle.max_ai) {
        if (std::optional<Quick> q = Quick::start(battle)) {
            quick = std::move(q);
            return;
        }
    }
    (void)battle.hero_auto_play_to_end();
    quick_done = true;
}

std::optional<Fx> BattleView::replay_act(const Layout& l, size_t acting) {
    if (!replay_queue || replay_queue->empty()) return std::nullopt;
    const RecordedAct a = replay_queue->front();
    replay_queue->pop_front();
    std::optional<Fx> out;
    if (const auto* m = std::get_if<act::MoveActive>(&a)) {
        const rules::formation::Slot from = battle.fighters[acting].slot;
        if (battle.move_active(m->to.row, m->to.col) == rules::battle::MoveResult::Done) {
            audio::cue(CUE_CARD_MOVE);
            out = Fx::card_move(l, acting, static_cast<uint8_t>(battle.fighters[acting].team), battle.formation, from,
                                m->to);
        }
    } else if (std::holds_alternative<act::Pass>(a)) {
        battle.pass();
        out = Fx::pass(acting);
    } else if (const auto* w = std::get_if<act::ActWith>(&a)) {
        if (w->with > 6) return std::nullopt;
        std::vector<Fighter> before = battle.fighters;
        const rules::battle::ActOr r = battle.act_with(w->option, static_cast<OptionKind>(w->with));
        if (!r) return std::nullopt;
        out = Fx::act(battle, acting, *r.result, std::move(before), card_distance(l, battle, acting, r.result->target));
    } else {
        rec::apply_battle(battle, a);
    }
    note_log();
    return out;
}

AiMove BattleView::ai_move() {
    AiMove m;
    const auto a = battle.active_fighter();
    if (!a) return m;
    bool searched = false;
    if (replay_queue && !replay_queue->empty()) {
        const RecordedAct& front = replay_queue->front();
        const bool ai_step = std::holds_alternative<act::HeroAutoStep>(front) ||
                             std::holds_alternative<act::HeroAutoPlayToEnd>(front) ||
                             std::holds_alternative<act::MaxPlayToEnd>(front) ||
                             std::holds_alternative<act::ForceEnd>(front);
        if (ai_step) {
            if (battle.max_ai && rules::recording::play::recorded_max_move(battle)) {
                searched = true;
            } else {
                const RecordedAct taken = front;
                replay_queue->pop_front();
                if (std::holds_alternative<act::HeroAutoStep>(taken)) {
                    m.step = battle.hero_auto_step();
                    m.kind = AiMove::Kind::Step;
                } else {
                    rec::apply_battle(battle, taken);
                }
                note_log();
                return m;
            }
        }
    }
    const uint8_t side = static_cast<uint8_t>(battle.fighters[*a].team);
    if (battle.max_ai && (searched || ai_side(*a))) {
        auto& t = thinkers[side];
        if (!t) t.emplace(side);
        const rules::battle::max_ai::ponder::MaxPoll p = t->poll(battle);
        using PK = rules::battle::max_ai::ponder::MaxPoll::Kind;
        if (p.kind == PK::Pending) {
            m.kind = AiMove::Kind::Wait;
            return m;
        }
        if (p.kind == PK::Ready && p.report) m.step = rules::battle::max_ai::apply_max(battle, *p.report);
        else m.step = battle.hero_auto_step();
        m.kind = m.step ? AiMove::Kind::Step : AiMove::Kind::Wait;
    } else {
        m.step = battle.hero_auto_step();
        m.kind = AiMove::Kind::Step;
    }
    note_log();
    return m;
}

std::pair<bool, bool> BattleView::advance(const Layout& l) {
    // 1. Paused by the watching screen.
    if (paused) return {decided() && !fx, false};

    // 2. Time.
    const float h = clock::frame_dt();
    const float m = (watch || both_auto()) ? speed_override.value_or(float(speed)) : 1.0f;
    const float step = h * m;
    const std::optional<float> anim = ANIM_SPEED.slot();

    // 3. The animation.
    if (hit_marks.size() < battle.fighters.size()) hit_marks.resize(battle.fighters.size(), {false, false});
    if (fx) {
        const float t0 = fx->t, t1 = fx->t + step;
        fx->t = t1;
        if (const ActResult* r = fx->action()) {
            const uint8_t kind = static_cast<uint8_t>(r->outcome.kind);
            if (passes(t0, t1, fx->hit())) {
                mark_hit(hit_marks, r->target, kind);
                if (shake_on() && kind <= 3) {
                    auto max_hp = [&](size_t f) {
                        return f < battle.fighters.size() ? battle.fighters[f].max_hp() : 1;
                    };
                    shake.hit(shake_strength(r->outcome.dealt, max_hp(r->target), r->outcome.killed), anim);
                    for (const auto& [f, dmg] : r->follow_ups)
                        shake.hit(shake_strength(dmg, max_hp(f),
                                                 f < battle.fighters.size() && battle.fighters[f].hp < 1),
                                  anim);
                }
            }
            if (passes(t0, t1, fx->end())) {
                if (fx->echo == 1) mark_hit(hit_marks, fx->actor, 3);
                else if (fx->echo == 0) mark_hit(hit_marks, fx->actor, kind);
                if (shake_on() && r->answer.total) {
                    const int32_t hp = fx->actor < battle.fighters.size() ? battle.fighters[fx->actor].max_hp() : 1;
                    shake.hit(shake_strength(*r->answer.total, hp, r->actor_fell), anim);
                }
            }
            if (!fx->sound_done && t1 >= fx->travel) {
                fx->sound_done = true;
                audio::cue(action_cue(battle, fx->actor, r->outcome.kind));
            }
            if (!fx->strike_sound_done && fx->echo != 2) {
                const float at = fx->echo == 1 ? fx->travel + fx->strike : 2 * fx->travel + fx->strike;
                if (t1 >= at) {
                    fx->strike_sound_done = true;
                    audio::cue(fx->echo == 1 ? CUE_ANSWER : action_cue(battle, fx->actor, r->outcome.kind));
                }
            }
        }
        if (fx->t >= fx->end()) fx.reset();
    }

    // 4. Shake and toast clocks.
    shake.elapsed = std::min(shake.elapsed + step, shake.duration);
    if (toast) {
        toast->second -= step;
        if (toast->second <= 0) toast.reset();
    }

    // 5. The quick battle.
    quick_done = false;
    if (quick) {
        Quick::Polled p = quick->poll();
        if (p.state == Quick::State::Waiting) return {false, false};
        if (p.state == Quick::State::Done) {
            battle = std::move(p.result->first);
            rules::battle::set_patch_globals(p.result->second);
        } else {
            (void)battle.hero_auto_play_to_end();
        }
        quick.reset();
        quick_done = true;
        note_log();
    }

    // 6. A replay's set-up actions, then its start.
    if (replay_queue) {
        while (!replay_queue->empty() && battle.unbegun) {
            const RecordedAct& front = replay_queue->front();
            if (std::holds_alternative<act::MoveCard>(front) || std::holds_alternative<act::SitOut>(front)) {
                rec::apply_battle(battle, front);
                replay_queue->pop_front();
            } else {
                battle.begin();
            }
        }
    }

    // 7. The way out. A replay leaves Escape and the close button to the
    // watching screen, so it never stands blocked behind a dialog.
    bool opened = false, keys = true, next = true;
    const bool running = !decided();
    const bool clicked = std::exchange(exit_clicked, false);
    if (replay_queue) {
        keys = false;
    } else if (running) {
        if (exit_open) {
            widgets::BLOCKED.slot() = true;
            keys = next = false;
        } else if (widgets::key(key_code(shell::Key::Escape)) || clicked) {
            exit_open = true;
            opened = true;
            widgets::BLOCKED.slot() = true;
            keys = next = false;
        }
    } else {
        keys = false;
        if (exit_open) widgets::BLOCKED.slot() = true;
    }

    // 8. The battle keys, one a frame.
    if (keys && running) {
        bool handled = true;
        if (widgets::key(key_code(shell::Key::Q))) quick_battle();
        else if ((widgets::key(key_code(shell::Key::Enter)) || widgets::key(key_code(shell::Key::KpEnter))) &&
                 at_start())
            quick_battle();
        else if (widgets::key(key_code(shell::Key::W))) toggle_watch();
        else if (widgets::key(key_code(shell::Key::S)) && (watch || both_auto())) next_speed();
        else handled = false;
        if (handled) next = false;
    }

    // 9. The next action.
    if (next && !fx && !quick) {
        if (const auto a = battle.active_fighter()) {
            const uint8_t side = static_cast<uint8_t>(battle.fighters[*a].team);
            if (replay_queue && side == 0) {
                fx = replay_act(l, *a);
            } else if (ai_side(*a)) {
                std::vector<Fighter> before = battle.fighters;
                const AiMove mv = ai_move();
                if (mv.kind == AiMove::Kind::Step && mv.step) {
                    const StepResult& s = *mv.step;
                    const uint8_t s_side = s.fighter < battle.fighters.size()
                                               ? static_cast<uint8_t>(battle.fighters[s.fighter].team)
                                               : side;
                    if (s.kind == StepResult::Kind::Moved) {
                        audio::cue(CUE_CARD_MOVE);
                        fx = Fx::card_move(l, s.fighter, s_side, battle.formation, s.from, s.to);
                    } else if (s.kind == StepResult::Kind::Passed) {
                        fx = Fx::pass(s.fighter);
                    } else if (s.kind == StepResult::Kind::Acted && s.acted) {
                        fx = Fx::act(battle, s.fighter, *s.acted, std::move(before),
                                     card_distance(l, battle, s.fighter, s.acted->target));
                    }
                }
            } else {
                player_input(l, *a);
            }
        }
    }

    // 10. The thinkers.
    if (!replay_queue) {
        std::optional<uint8_t> side;
        const auto a = battle.active_fighter();
        if (battle.max_ai && !decided() && a && !quick) {
            const uint8_t own = static_cast<uint8_t>(battle.fighters[*a].team), other = uint8_t(1 - own);
            if (ai_side(*a)) side = own;
            else if (watch || automatic[other]) side = other;
        }
        if (side) {
            const StateKey key = state_key(battle);
            if (!think_key || !(*think_key == key)) {
                think_key = key;
                if (auto& o = thinkers[1 - *side]) o->rest();
                auto& t = thinkers[*side];
                if (!t) t.emplace(*side);
                t->think_ahead(battle);
            }
        } else {
            stop_thinkers();
        }
    }

    // 11. The result.
    const bool over = decided() && !fx && !quick;
    if (over && !xp && !is_custom) xp = battle.player_xp();
    return {over, opened};
}

}  // namespace ui::battle_view
