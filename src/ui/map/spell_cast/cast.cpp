#include "ui/map/spell_cast/cast.hpp"

#include "core/diag/log.hpp"
#include "core/i18n/i18n.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::spell_cast {

namespace {

using rules::magic::CastError;

std::string without_controls(std::string_view s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

// The army's place in the world's list, which the play log names.
std::optional<size_t> army_index(const rules::playthrough::Game& game, const rules::magic::CastTarget& target) {
    const auto* a = std::get_if<rules::magic::Army>(&target);
    if (!a) return std::nullopt;
    for (size_t i = 0; i < game.world.armies.size(); ++i)
        if (game.world.armies[i].uid == a->uid) return i;
    return std::nullopt;
}

}  // namespace

std::string cast_error_text(CastError e) {
    switch (e) {
        case CastError::NotInBook:
        case CastError::NoSuchSpell: return std::string(i18n::tr("That spell is not in your book."));
        case CastError::NotEnoughMana: return std::string(i18n::tr("Not enough mana."));
        case CastError::WrongTarget: return std::string(i18n::tr("That spell does not work on that target."));
        case CastError::NotATarget: return std::string(i18n::tr("That army cannot be targeted."));
        case CastError::Busy: return std::string(i18n::tr("Not now: a battle is coming."));
    }
    return std::string(i18n::tr("That spell is not in your book."));
}

std::string cast_line(const qm::data::SpellDef& spell, std::optional<size_t> army, uint64_t minutes) {
    const std::string who = army ? "Army[" + std::to_string(*army) + "]" : std::string("Own");
    return "CAST «" + without_controls(spell.name) + "» on " + who + ": " + std::to_string(minutes) + " min";
}

std::string landed(const qm::data::SpellDef& spell, bool at_army, const rules::magic::CastOutcome& outcome) {
    if (std::holds_alternative<rules::magic::TargetLost>(outcome))
        return std::string(i18n::tr("The target left the map before the spell was ready."));
    if (std::holds_alternative<rules::magic::Interrupted>(outcome))
        return std::string(i18n::tr("An enemy fell on you while you were casting: the spell is lost."));
    const auto& done = std::get<rules::magic::Done>(outcome);
    audio::cue(at_army ? audio::CueKind::SpellEvil : audio::CueKind::SpellGood);
    std::string text(spell.name);
    if (done.hits != 0) {
        const std::string hits = done.hits > 0 ? "+" + std::to_string(done.hits) : std::to_string(done.hits);
        text += i18n::fill(i18n::tr(": {hits} hits"), {{"hits", hits}});
    }
    if (done.killed != 0) text += i18n::fill(i18n::tr(", {killed} fell"), {{"killed", done.killed}});
    if (done.destroyed) {
        text += i18n::tr(". The army is no more.");
    } else {
        bool effects = false;
        for (const auto& e : spell.effects) effects = effects || e.has_value();
        const int64_t lasts = spell.time_work.value_or(0);
        if (effects && lasts >= 1)
            text += " (" +
                    i18n::fill(i18n::tr("lasts {time}"), {{"time", rules::clock::duration_label(double(lasts) * 60)}}) +
                    ")";
    }
    return text;
}

world_view::MapResult cast(rules::playthrough::Game& game, uint32_t id, const rules::magic::CastTarget& target,
                           std::optional<std::string>& notice) {
    const qm::data::SpellDef* spell = game.spell(id);
    if (!spell) return std::nullopt;
    // Read before the cast: a curse that destroys the army takes it off the list.
    const std::optional<size_t> index = army_index(game, target);
    auto begun = game.begin_cast(id, target);
    if (!begun) {
        notice = cast_error_text(begun.error());
        return std::nullopt;
    }
    audio::cue(audio::CueKind::CastSpell);
    const auto* outcome = std::get_if<rules::magic::CastOutcome>(&begun.value());
    const bool done = outcome && std::holds_alternative<rules::magic::Done>(*outcome);
    const auto* army = std::get_if<rules::magic::Army>(&target);
    if (!army) world_view::push_spell_flash(std::nullopt);
    else if (done) world_view::push_spell_flash(army->uid);
    if (done) world_view::spell_effect(*spell, army ? 1 : 0, army ? army->uid : 0);
    const uint64_t minutes = game.reading ? uint64_t(game.reading_steps) * 30 : 0;
    diag::play(game.clock.label(), cast_line(*spell, army ? index : std::nullopt, minutes));
    if (!outcome) notice = i18n::fill(i18n::tr("Reading «{name}»…"), {{"name", spell->name}});
    else notice = landed(*spell, army != nullptr, *outcome);
    return world_view::Next{world_view::NextKind::WorldMap};
}

}  // namespace ui::spell_cast
