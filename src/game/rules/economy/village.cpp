// Village tribute and the offers villages make when the hero enters.
#include <algorithm>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::playthrough {

namespace {

constexpr uint32_t FURS = 135;
constexpr uint32_t BLESSINGS[5] = {3, 5, 7, 9, 11};

// The priest's spell for a roll: the rolled blessing, or, where the content
// lacks it as a spell on the own army (the demo's five spells hold a curse
// at 5 and nothing past it), the nearest smaller one it has, so that a
// tribute given up for a good spell gets one.
uint32_t blessing(const content::Content& c, int32_t roll) {
    const int32_t at = std::clamp(roll, 0, 4);
    for (int32_t i = at; i >= 0; --i)
        if (const auto* s = c.spell(BLESSINGS[i]); s && s->target == qm::data::SpellTarget::Hero) return BLESSINGS[i];
    return BLESSINGS[at];
}

}  // namespace

std::pair<bool, size_t> Game::village_ready() const {
    const size_t at = location ? static_cast<size_t>(*location) : 0;
    if (!location) return {false, at};
    const auto& l = world.locations.at(*location);
    if (l.kind != world::LocationKind::Village) return {false, at};
    if (!(l.tribute_gold > 0 || l.tribute_mana >= 1)) return {false, at};
    if (!squad.empty() && squad[0].stats(*content).nature == qm::data::Nature::Rogue) return {false, at};
    return {true, at};
}

std::optional<economy::VillageOffer> Game::village_offer() const {
    if (offer && location && offer->first == *location) return offer->second;
    return std::nullopt;
}

economy::TributeOutcome Game::collect_tribute() {
    auto recorded = recording::actions::scope(*this, recording::actions::CollectTribute{});
    using K = economy::TributeOutcome::Kind;
    const auto [ready, at] = village_ready();
    if (!ready) return {};
    auto& l = world.locations[at];
    const int32_t g = l.tribute_gold;
    const int32_t m = l.tribute_mana;
    l.tribute_gold = 0;
    l.tribute_mana = 0;
    mana = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mana} + m, INT32_MIN, INT32_MAX));
    if (offered_at == at) offered_at.reset();
    if (offer && offer->first == at) offer.reset();
    if (world.demo && rng.random(100) <= 24) {
        if (auto item = roll_item(content::Source::Tribute)) {
            pack.add(*item);
            return {K::ItemFound, 0, *item};
        }
    }
    gold = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold} + g, INT32_MIN, INT32_MAX));
    return {K::Gold, g, 0};
}

economy::OfferOutcome Game::accept_offer() {
    auto recorded = recording::actions::scope(*this, recording::actions::AcceptOffer{});
    using economy::VillageOffer;
    using K = economy::OfferOutcome::Kind;
    if (!offer || !location || offer->first != *location) return {};
    const VillageOffer kind = offer->second;
    auto& l = world.locations.at(*location);
    offer.reset();
    l.tribute_gold = 0;
    l.tribute_mana = 0;
    switch (kind) {
        case VillageOffer::Blessing: {
            const uint32_t id = blessing(*content, offer_roll);
            if (spell(id)) spell_on_player(id, true);
            return {K::Blessing, id};
        }
        case VillageOffer::Priest: {
            if (!spell(1)) return {};
            const auto outcome = spell_on_player(1, true);
            const auto* done = std::get_if<magic::Done>(&outcome);
            return {K::Priest, done ? done->hits : 0};
        }
        case VillageOffer::Furs: pack.add(FURS); return {K::Furs, FURS};
        case VillageOffer::Witch:
            offer_mana_due =
                static_cast<int32_t>(std::clamp<int64_t>(int64_t{offer_roll} * 50 + 300, INT32_MIN, INT32_MAX));
            return {K::Witch, offer_mana_due};
        case VillageOffer::Innkeeper: {
            const uint64_t minute = now();
            for (auto& u : squad) {
                u.unpaid = false;
                u.last_paid = minute;
            }
            return {K::Innkeeper, static_cast<int64_t>(squad.size())};
        }
    }
    return {};
}

economy::TributeOutcome Game::decline_offer() {
    auto recorded = recording::actions::scope(*this, recording::actions::DeclineOffer{});
    if (!village_offer()) return {};
    offer.reset();
    return collect_tribute();
}

void Game::finish_offer() {
    auto recorded = recording::actions::scope(*this, recording::actions::FinishOffer{});
    mana = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mana} + offer_mana_due, 0, INT32_MAX));
    offer_mana_due = 0;
}

}  // namespace rules::playthrough
