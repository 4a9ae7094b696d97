#include "ui/map/world_view/events.hpp"

#include <cstdio>
#include <sstream>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/map/building_view/village.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/map/spell_cast/cast.hpp"
#include "ui/map/story/story.hpp"

namespace ui::world_view {

namespace {

using namespace rules::playthrough;

const rules::world::Army* army_at(const Game& g, uint64_t i) {
    return i < g.world.armies.size() ? &g.world.armies[i] : nullptr;
}

// A stale army reads as number 0 with an empty name.
std::pair<unsigned, std::string> army_ref(const Game& g, uint64_t i) {
    const auto* a = army_at(g, i);
    if (!a) return {0, ""};
    return {a->id, std::string(a->shown_name())};
}

// A stale building gives number 0 and an empty name, logged once.
std::pair<unsigned, std::string> location_ref(const Game& g, uint64_t i) {
    if (i < g.world.locations.size()) {
        const auto& l = g.world.locations[i];
        return {l.id, std::string(l.shown_name())};
    }
    static bool logged = false;
    if (!logged) {
        logged = true;
        diag::log("world map: an event names building " + std::to_string(i) + " of " +
                  std::to_string(g.world.locations.size()) + "; shown as building 0");
    }
    return {0, ""};
}

std::string cell_text(const Game& g) {
    const auto t = g.tile();
    return "(" + std::to_string(t.first) + ", " + std::to_string(t.second) + ")";
}

std::string title_of(const Game& g, uint16_t event) { return ui::story::event_title(g, event); }

std::string numbered(const char* head, uint16_t n, const std::string& title, const char* tail) {
    return std::string(head) + std::to_string(n) + " «" + title + "» " + tail;
}

std::string outcome_debug(const rules::events::EventOutcome& o) {
    using namespace rules::events;
    auto list = [](const auto& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(unsigned(v[i]));
        return s + "]";
    };
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Fired>)
                return "Fired { event: " + std::to_string(x.event) + ", message: " + (x.message ? "true" : "false") + " }";
            else if constexpr (std::is_same_v<T, ItemsLost>)
                return "ItemsLost { event: " + std::to_string(x.event) + ", items: " + list(x.items) + " }";
            else if constexpr (std::is_same_v<T, UnitsLost>)
                return "UnitsLost { event: " + std::to_string(x.event) + ", units: " + list(x.units) + " }";
            else if constexpr (std::is_same_v<T, MeetingArmy>)
                return "MeetingArmy { event: " + std::to_string(x.event) + ", army: " + std::to_string(x.army) + " }";
            else if constexpr (std::is_same_v<T, QuestCompleted>)
                return "QuestCompleted { quest: " + std::to_string(x.quest) + ", by: " + std::to_string(x.by) + " }";
            else if constexpr (std::is_same_v<T, LoopGuard>)
                return "LoopGuard";
            else {
                const char* name = std::is_same_v<T, Question>     ? "Question"
                                   : std::is_same_v<T, Declined>   ? "Declined"
                                   : std::is_same_v<T, QuestAdded> ? "QuestAdded"
                                   : std::is_same_v<T, Victory>    ? "Victory"
                                   : std::is_same_v<T, Defeat>     ? "Defeat"
                                                                   : "Chain";
                return std::string(name) + " { event: " + std::to_string(x.event) + " }";
            }
        },
        o);
}

std::string target_debug(const rules::magic::CastTarget& t) {
    if (const auto* a = std::get_if<rules::magic::Army>(&t)) return "Army(" + std::to_string(a->uid) + ")";
    return "Own";
}

std::string cast_debug(const rules::magic::CastOutcome& o) {
    if (const auto* d = std::get_if<rules::magic::Done>(&o))
        return "Done { hits: " + std::to_string(d->hits) + ", killed: " + std::to_string(d->killed) +
               ", destroyed: " + (d->destroyed ? "true" : "false") + " }";
    return std::holds_alternative<rules::magic::Interrupted>(o) ? "Interrupted" : "TargetLost";
}

std::string in_quotes(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f) {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u{%x}", unsigned(c));
            out += buf;
        } else out += char(c);
    }
    return out;
}

std::string debug_text(const Event& e) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Arrived>) return "Arrived(" + std::to_string(x.index) + ")";
            else if constexpr (std::is_same_v<T, Encounter>) return "Encounter(" + std::to_string(x.index) + ")";
            else if constexpr (std::is_same_v<T, Met>) return "Met(" + std::to_string(x.index) + ")";
            else if constexpr (std::is_same_v<T, Captured>) return "Captured(" + std::to_string(x.index) + ")";
            else if constexpr (std::is_same_v<T, DayReport>)
                return "NewDay(DayReport { income: " + std::to_string(x.income) + ", wages: " + std::to_string(x.wages) +
                       ", unpaid: " + std::to_string(x.unpaid) + ", deserted: " + std::to_string(x.deserted.size()) +
                       ", gold: " + std::to_string(x.gold) + " })";
            else if constexpr (std::is_same_v<T, ScriptEvent>) return "Script(" + outcome_debug(x.outcome) + ")";
            else if constexpr (std::is_same_v<T, BattleNews>) return "Battle(" + in_quotes(x.news.text) + ")";
            else if constexpr (std::is_same_v<T, LevelUp>)
                return "LevelUp(" + std::to_string(x.member_level.first) + ", " + std::to_string(x.member_level.second) +
                       ")";
            else if constexpr (std::is_same_v<T, TributeEvent>) {
                std::string paid;
                if (const auto* gt = std::get_if<GoldTribute>(&x.paid)) paid = "Gold(" + std::to_string(gt->amount) + ")";
                else paid = "Item(" + std::to_string(std::get<ItemTribute>(x.paid).item) + ")";
                return "Tribute { at: " + std::to_string(x.at) + ", paid: " + paid + ", mana: " + std::to_string(x.mana) +
                       " }";
            } else if constexpr (std::is_same_v<T, SpellCast>)
                return "SpellCast { spell: " + std::to_string(x.spell) + ", target: " + target_debug(x.target) +
                       ", outcome: " + cast_debug(x.outcome) + " }";
            else if constexpr (std::is_same_v<T, EventSpell>) return "EventSpell { spell: " + std::to_string(x.spell) + " }";
            else return "Package";
        },
        e);
}

std::string play_line(const Event& e, const Game& g) {
    std::string line;
    if (const auto* a = std::get_if<Arrived>(&e)) {
        const auto [n, name] = location_ref(g, a->index);
        line = "ARRIVED at building " + std::to_string(n) + " «" + name + "»";
    } else if (const auto* en = std::get_if<Encounter>(&e)) {
        const auto [n, name] = army_ref(g, en->index);
        line = "ENCOUNTER army " + std::to_string(n) + " «" + name + "» at " + cell_text(g);
    } else if (const auto* m = std::get_if<Met>(&e)) {
        const auto [n, name] = army_ref(g, m->index);
        line = "MET army " + std::to_string(n) + " «" + name + "»";
    } else if (const auto* c = std::get_if<Captured>(&e)) {
        const auto [n, name] = location_ref(g, c->index);
        line = "CAPTURED building " + std::to_string(n) + " «" + name + "»";
    } else if (const auto* d = std::get_if<DayReport>(&e)) {
        line = "NOON income " + std::to_string(d->income) + " wages " + std::to_string(d->wages) + " unpaid " +
               std::to_string(d->unpaid) + " deserted " + std::to_string(d->deserted.size()) + " gold " +
               std::to_string(d->gold);
    } else if (const auto* s = std::get_if<ScriptEvent>(&e)) {
        using namespace rules::events;
        const auto& o = s->outcome;
        if (const auto* f = std::get_if<Fired>(&o))
            line = numbered("EVENT ", f->event, title_of(g, f->event), "fired") + (f->message ? " (message)" : "");
        else if (const auto* q = std::get_if<Question>(&o)) line = numbered("EVENT ", q->event, title_of(g, q->event), "asks");
        else if (const auto* dc = std::get_if<Declined>(&o))
            line = numbered("EVENT ", dc->event, title_of(g, dc->event), "declined");
        else if (const auto* qa = std::get_if<QuestAdded>(&o))
            line = numbered("QUEST ", qa->event, title_of(g, qa->event), "added");
        else if (const auto* qc = std::get_if<QuestCompleted>(&o))
            line = numbered("QUEST ", qc->quest, title_of(g, qc->quest), "completed");
        else line = "EVENT " + outcome_debug(o);
    } else {
        line = debug_text(e);
    }
    return escape_controls(line);
}

std::optional<std::string> describe(const Event& e, const Game& g) {
    using i18n::fill;
    using i18n::tr;
    if (const auto* a = std::get_if<Arrived>(&e)) {
        if (!g.foe) return std::nullopt;
        return fill(tr("{place}: the garrison bars your way!"), {{"place", location_ref(g, a->index).second}});
    }
    if (const auto* en = std::get_if<Encounter>(&e)) {
        const auto name = army_ref(g, en->index).second;
        if (name.empty()) return std::string(tr("An army attacks!"));
        return fill(tr("{name} attacks!"), {{"name", name}});
    }
    if (const auto* m = std::get_if<Met>(&e)) {
        std::string who = army_ref(g, m->index).second;
        if (who.empty()) who = tr("An army");
        return fill(tr("A meeting on the road: {who} lets you pass."), {{"who", who}});
    }
    if (const auto* b = std::get_if<BattleNews>(&e)) return b->news.text;
    if (const auto* l = std::get_if<LevelUp>(&e)) {
        if (l->member_level.first >= g.squad.size()) return std::nullopt;
        return fill(tr("{name} reaches level {level}!"), {{"name", g.squad[l->member_level.first].name(*g.content)},
                                                          {"level", int64_t(l->member_level.second)}});
    }
    if (const auto* t = std::get_if<TributeEvent>(&e)) {
        if (const auto* gt = std::get_if<GoldTribute>(&t->paid))
            return fill(tr("The village pays its tribute: {g} gold and {mana} mana."),
                        {{"g", int64_t(gt->amount)}, {"mana", int64_t(t->mana)}});
        const auto* item = g.content->try_item(std::get<ItemTribute>(t->paid).item);
        const std::string name = item ? std::string(item->name) : std::string(tr("an unknown item"));
        return fill(tr("The village pays with a {item} and {mana} mana."), {{"item", name}, {"mana", int64_t(t->mana)}});
    }
    if (const auto* s = std::get_if<SpellCast>(&e)) {
        const auto* spell = g.spell(s->spell);
        if (!spell) return std::nullopt;
        // No foe: the player's stop or a new cast broke the reading off.
        if (std::holds_alternative<rules::magic::Interrupted>(s->outcome) && !g.foe)
            return std::string(tr("You broke off the reading: the spell is lost."));
        return spell_cast::landed(*spell, std::holds_alternative<rules::magic::Army>(s->target), s->outcome);
    }
    return std::nullopt;
}

std::optional<std::string> spell_picture(std::string_view name) {
    const auto b = name.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::nullopt;
    name = name.substr(b, name.find_last_not_of(" \t") - b + 1);
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return std::nullopt;
    std::string path = "Spells/" + std::string(name);
    if (path.find('.') == std::string::npos) path += ".ugs";
    return path;
}

void spell_effect(const qm::data::SpellDef& spell, uint32_t target, uint32_t army) {
    const std::optional<uint32_t> at = (target & 1) ? std::optional(army) : std::nullopt;
    std::vector<FxLayer> layers;
    bool plain = true;
    for (size_t i = 0; i < spell.effects.size(); ++i) {
        const auto& line = spell.effects[i];
        if (!line) continue;
        const auto b = line->name.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        const auto picture = spell_picture(line->name);
        if (!picture) {
            plain = false;
            continue;
        }
        const auto& n = line->numbers;
        FxLayer l;
        l.picture = *picture;
        l.r = float(std::clamp(n[0], 0, 255)) / 255.0f;
        l.g = float(std::clamp(n[1], 0, 255)) / 255.0f;
        l.b = float(std::clamp(n[2], 0, 255)) / 255.0f;
        l.duration = uint32_t(std::max(n[3], 0));
        l.anchor = float(n[4]);
        l.scale = float(n[5] >= 2 ? n[5] : 1) / 1000.0f;
        l.delay = uint32_t(std::max(n[6], 0));
        l.slot = uint8_t(i + 1);
        layers.push_back(std::move(l));
    }
    bool loads = plain && !layers.empty();
    for (const FxLayer& l : layers)
        if (loads && !chrome::effect_frames(l.picture)) loads = false;
    SpellFx fx;
    fx.at = at;
    if (loads) {
        fx.kind = SpellFx::Layers;
        fx.layers = std::move(layers);
    } else {
        fx.kind = SpellFx::Picture;
        if (!at) fx.picture = "Spells/S-Swirl.ugs";
        else if (spell.type && *spell.type == qm::data::MagicKind::LifeMagic) fx.picture = "Spells/S-Light-Front.ugs";
        else if (spell.type && *spell.type == qm::data::MagicKind::DeathMagic) fx.picture = "Spells/S-Fog.ugs";
        else fx.picture = "Spells/S-Fire.ugs";
    }
    SPELL_FX.slot().push_back(std::move(fx));
}

MapResult handle_events(Game& g, std::vector<Event> events, std::optional<std::string>& notice,
                           std::deque<dialog::Dialog>& dialogs) {
    MapResult result;
    std::optional<std::pair<int32_t, int32_t>> tribute;
    for (const Event& e : events) {
        diag::play(g.clock.label(), play_line(e, g));
        if (auto text = describe(e, g)) notice = std::move(*text);
        if (const auto* a = std::get_if<Arrived>(&e)) {
            if (g.foe) continue;
            if (const auto offer = g.village_offer()) {
                notice.reset();
                dialogs.push_back(building_view::offer_dialog(g, *offer, false));
            } else if (const auto tab = g.window_at(a->index)) {
                notice.reset();
                result = Next{NextKind::Building, uint8_t(*tab)};
            }
        } else if (const auto* d = std::get_if<DayReport>(&e)) {
            dialogs.push_back(dialog::Dialog::day_report(g, *d));
        } else if (const auto* s = std::get_if<ScriptEvent>(&e)) {
            story::show(g, s->outcome, dialogs);
        } else if (const auto* t = std::get_if<TributeEvent>(&e)) {
            const auto* gold = std::get_if<GoldTribute>(&t->paid);
            tribute = std::pair{gold ? gold->amount : 0, t->mana};
        } else if (const auto* s = std::get_if<SpellCast>(&e)) {
            const auto* spell = g.spell(s->spell);
            if (!spell || !std::holds_alternative<rules::magic::Done>(s->outcome)) continue;
            const auto* army = std::get_if<rules::magic::Army>(&s->target);
            if (army) {
                SpellFx mark;
                mark.kind = SpellFx::Mark;
                mark.at = army->uid;
                SPELL_FX.slot().push_back(std::move(mark));
            }
            spell_effect(*spell, army ? 1 : 0, army ? army->uid : 0);
        } else if (const auto* es = std::get_if<EventSpell>(&e)) {
            const auto* spell = g.spell(es->spell);
            if (!spell) continue;
            const bool evil = spell->target == qm::data::SpellTarget::Enemy || spell->target == qm::data::SpellTarget::OneEnemy;
            audio::cue(evil ? audio::CueKind::SpellEvil : audio::CueKind::SpellGood);
            spell_effect(*spell, 0, 0);
        }
    }
    // A village's window shows what its tribute gave on this visit.
    if (tribute && result && result->kind == NextKind::Building) {
        result->gold_given = tribute->first;
        result->mana_given = tribute->second;
        result->tribute_taken = true;
    }
    if (g.script && g.script->tutorial_done) {
        language::update([](language::Settings& s) {
            if (s.tutorial_completed) return false;
            s.tutorial_completed = true;
            return true;
        });
    }
    return result;
}

}  // namespace ui::world_view
