// The player's answer to a village offer: accepted, the offer's outcome
// (a dialog for what it visibly gives, a sound and an effect for a
// blessing); declined, the tribute collected and the village's window
// reopened on what it gave.
#include "core/i18n/i18n.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/map/building_view/village.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/map/world_view/events.hpp"

namespace ui::building_view {

ScreenResult answer_offer(rules::playthrough::Game& game, bool accept, std::deque<dialog::Dialog>& dialogs,
                          std::optional<uint64_t> location) {
    const std::optional<rules::economy::VillageOffer> offer = game.village_offer();
    if (!offer) return std::nullopt;
    // An answer put for another village answers nothing here.
    if (location && (!game.offer || game.offer->first != *location)) return std::nullopt;
    if (accept) {
        using K = rules::economy::OfferOutcome::Kind;
        const rules::economy::OfferOutcome out = game.accept_offer();
        if (size_t(*offer) >= 2) {
            dialog::Dialog d = offer_dialog(game, *offer, true);
            if (out.kind == K::Furs) d.items_received.push_back(uint32_t(out.value));
            if (out.kind == K::Witch)
                d.lines.push_back(i18n::fill(i18n::tr("Magic + {magic}"), {{"magic", out.value}}));
            dialogs.push_back(std::move(d));
        }
        if (out.kind == K::Blessing || out.kind == K::Priest) {
            const uint32_t id = out.kind == K::Blessing ? uint32_t(out.value) : 1;
            if (const qm::data::SpellDef* spell = game.spell(id)) {
                const bool evil = spell->target != qm::data::SpellTarget::Hero;
                audio::cue(evil ? audio::CueKind::SpellEvil : audio::CueKind::SpellGood);
                world_view::spell_effect(*spell, 0, 0);
            }
        }
        game.finish_offer();
        return std::nullopt;
    }
    const rules::world::Location* here =
        game.location && *game.location < game.world.locations.size() ? &game.world.locations[*game.location] : nullptr;
    const int32_t mana = here ? here->tribute_mana : 0;
    const rules::economy::TributeOutcome got = game.decline_offer();
    game.finish_offer();
    using T = rules::economy::TributeOutcome::Kind;
    if (got.kind == T::ItemFound) {
        const auto* item = game.content->try_item(got.item);
        dialog::Dialog d = dialog::Dialog::create(here ? here->name : std::string());
        d.lines.push_back(i18n::fill(i18n::tr("Instead of gold the village gives you {item}."),
                                     {{"item", item ? item->name : std::string()}}));
        d.items_received.push_back(got.item);
        dialogs.push_back(std::move(d));
    }
    if (!game.location) return std::nullopt;
    const auto first = game.window_at(*game.location);
    if (!first) return std::nullopt;
    auto view = std::make_shared<BuildingView>();
    view->switch_to(uint8_t(*first));
    view->gold_given = got.kind == T::Gold ? got.gold : 0;
    view->mana_given = got.kind == T::Nothing ? 0 : mana;
    view->tribute_taken = got.kind != T::Nothing;
    return Screen(screen::Building{view, uint8_t(*first)});
}

}  // namespace ui::building_view
