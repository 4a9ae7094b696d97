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

// "«Firebrand»", or "spell 12" when the content lacks it.
std::string spell_ref(const Game& g, uint32_t id) {
    const auto* spell = g.spell(id);
    return spell ? "«" + std::string(spell->name) + "»" : "spell " + std::to_string(id);
}

// "army 7 «Wolves»" by the army's lasting uid, or "an army gone from the map".
std::string army_by_uid(const Game& g, uint32_t uid) {
    for (const auto& a : g.world.armies)
        if (a.uid == uid) return "army " + std::to_string(unsigned(a.id)) + " «" + std::string(a.shown_name()) + "»";
    return "an army gone from the map";
}

std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A script outcome's line: the event's number and title, then what it did.
std::string outcome_words(const Game& g, const rules::events::EventOutcome& o) {
    using namespace rules::events;
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, LoopGuard>) return "EVENT loop guard reached";
            else if constexpr (std::is_same_v<T, QuestCompleted>)
                return numbered("QUEST ", x.quest, title_of(g, x.quest), "completed");
            else if constexpr (std::is_same_v<T, QuestAdded>)
                return numbered("QUEST ", x.event, title_of(g, x.event), "added");
            else {
                std::string what;
                if constexpr (std::is_same_v<T, Fired>) what = x.message ? "fired (message)" : "fired";
                else if constexpr (std::is_same_v<T, ItemsLost>)
                    what = "takes " + counted(x.items.size(), "item", "items");
                else if constexpr (std::is_same_v<T, UnitsLost>)
                    what = "takes " + counted(x.units.size(), "unit", "units");
                else if constexpr (std::is_same_v<T, MeetingArmy>)
                    what = "meets army " + std::to_string(unsigned(x.army));
                else if constexpr (std::is_same_v<T, Question>) what = "asks";
                else if constexpr (std::is_same_v<T, Declined>) what = "declined";
                else if constexpr (std::is_same_v<T, Victory>) what = "wins the map";
                else if constexpr (std::is_same_v<T, Defeat>) what = "loses the map";
                else what = "cut its chain short";
                return numbered("EVENT ", x.event, title_of(g, x.event), what.c_str());
            }
        },
        o);
}

std::string cast_words(const Game& g, const SpellCast& c) {
    const std::string spell = spell_ref(g, c.spell);
    const std::string on = std::holds_alternative<rules::magic::Army>(c.target)
                               ? army_by_uid(g, std::get<rules::magic::Army>(c.target).uid)
                               : std::string("the squad");
    if (std::holds_alternative<rules::magic::Interrupted>(c.outcome))
        return "CAST " + spell + " on " + on + " broken off";
    if (std::holds_alternative<rules::magic::TargetLost>(c.outcome))
        return "CAST " + spell + " lost: the target left the map";
    const auto& d = std::get<rules::magic::Done>(c.outcome);
    return "CAST " + spell + " landed on " + on + ": " + std::to_string(d.hits) + " hits, " + std::to_string(d.killed) +
           " fell" + (d.destroyed ? ", the army is no more" : "");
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
        line = outcome_words(g, s->outcome);
    } else if (const auto* b = std::get_if<BattleNews>(&e)) {
        line = "NEWS " + b->news.text;
    } else if (const auto* l = std::get_if<LevelUp>(&e)) {
        const auto [member, level] = l->member_level;
        const std::string name = member < g.squad.size() ? g.squad[member].name(*g.content) : std::string();
        line = "LEVEL UP member " + std::to_string(member) + " «" + name + "» to level " + std::to_string(level);
    } else if (const auto* t = std::get_if<TributeEvent>(&e)) {
        const auto [n, name] = location_ref(g, t->at);
        std::string paid;
        if (const auto* gt = std::get_if<GoldTribute>(&t->paid)) {
            paid = std::to_string(gt->amount) + " gold";
        } else {
            const uint32_t id = std::get<ItemTribute>(t->paid).item;
            const auto* item = g.content->try_item(id);
            paid = "item " + std::to_string(id) + " «" + (item ? std::string(item->name) : std::string()) + "»";
        }
        line = "TRIBUTE from building " + std::to_string(n) + " «" + name + "»: " + paid + " and " +
               std::to_string(t->mana) + " mana";
    } else if (const auto* sc = std::get_if<SpellCast>(&e)) {
        line = cast_words(g, *sc);
    } else if (const auto* es = std::get_if<EventSpell>(&e)) {
        line = "EVENT casts " + spell_ref(g, es->spell);
    } else if (const auto* p = std::get_if<PackageDialog>(&e)) {
        line = "STORY dialog «" + p->dialog.id + "» opens";
        for (size_t i = 0; i < p->dialog.choices.size(); ++i)
            line += (i ? ", «" : " with the choices «") + p->dialog.choices[i] + "»";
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
        return fill(tr("The village pays with a {item} and {mana} mana."),
                    {{"item", name}, {"mana", int64_t(t->mana)}});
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
            const bool evil = spell->target == qm::data::SpellTarget::Enemy ||
                              spell->target == qm::data::SpellTarget::OneEnemy;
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
