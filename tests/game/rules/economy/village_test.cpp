#include <gtest/gtest.h>

#include "game/rules/economy/fixture.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"

using namespace rules;
using economy::OfferOutcome;
using economy::TributeOutcome;
using economy::VillageOffer;
using world::LocationKind;
namespace t = economy::test;

namespace {

struct Village : ::testing::Test {
    morvek_test::Capture capture;
    std::shared_ptr<content::Content> content;
    playthrough::Game g;
    size_t village = 0;

    void SetUp() override {
        auto base = t::money_content();
        qm::data::SpellDef heal;
        heal.id = 1;
        heal.delta_fixed_hits = 10;
        qm::data::SpellDef bless;
        bless.id = 11;
        bless.time_work = 2;
        base.items.push_back(base.items[0]);
        base.items.back().global_index = 135;
        content = std::make_shared<content::Content>(base.units, base.items, std::vector{heal, bless}, base.options,
                                                     formation::Formation{true, 6});
        g.content = content;
        g.squad.push_back(t::member(*content, t::HERO, content::WageKind::Leader));
        g.squad.push_back(t::member(*content, t::FOOTMAN));
        g.clock.minutes = 5000.0;
        world::Location l;
        l.kind = LocationKind::Village;
        l.tribute_gold = 40;
        l.tribute_mana = 5;
        g.world.locations.push_back(l);
        g.location = village;
        capture.clear();
    }
    world::Location& here() { return g.world.locations[village]; }
};

}  // namespace

TEST_F(Village, ReadinessAndTribute) {
    EXPECT_EQ(g.village_ready(), std::pair(true, village));
    here().tribute_gold = 0;
    here().tribute_mana = 0;
    EXPECT_FALSE(g.village_ready().first);
    EXPECT_EQ(g.collect_tribute(), TributeOutcome{});
    here().tribute_mana = 5;
    g.offer = {village, VillageOffer::Furs};
    g.offered_at = village;
    EXPECT_EQ(g.collect_tribute(), (TributeOutcome{TributeOutcome::Kind::Gold, 0, 0}));
    EXPECT_EQ(g.mana, 5);
    EXPECT_FALSE(g.offer);
    EXPECT_FALSE(g.offered_at);
    // A rogue hero gets nothing; so does anyone outside a village.
    here().tribute_gold = 3;
    content->units[t::HERO - 1].nature = qm::data::Nature::Rogue;
    EXPECT_FALSE(g.village_ready().first);
    content->units[t::HERO - 1].nature = qm::data::Nature::Normal;
    g.location.reset();
    EXPECT_EQ(g.village_ready(), std::pair(false, size_t{0}));
    EXPECT_EQ(capture.actions().size(), 2u);  // each collection, refused or not
}

TEST_F(Village, EachOfferAccepted) {
    struct Case {
        VillageOffer offer;
        int32_t roll;
        OfferOutcome want;
    } cases[] = {
        {VillageOffer::Blessing, 9, {OfferOutcome::Kind::Blessing, 11}},
        {VillageOffer::Blessing, 0, {OfferOutcome::Kind::Blessing, 3}},  // no such spell: nothing cast
        {VillageOffer::Priest, 0, {OfferOutcome::Kind::Priest, 10}},
        {VillageOffer::Furs, 0, {OfferOutcome::Kind::Furs, 135}},
        {VillageOffer::Witch, 4, {OfferOutcome::Kind::Witch, 500}},
        {VillageOffer::Innkeeper, 0, {OfferOutcome::Kind::Innkeeper, 2}},
    };
    for (const auto& c : cases) {
        playthrough::Game copy = g;
        copy.squad[1].hp = 20;
        copy.squad[1].unpaid = true;
        copy.offer = {village, c.offer};
        copy.offer_roll = c.roll;
        EXPECT_EQ(copy.village_offer(), c.offer);
        EXPECT_EQ(copy.accept_offer(), c.want) << int(c.offer);
        EXPECT_FALSE(copy.offer);
        EXPECT_EQ(copy.world.locations[village].tribute_gold, 0);
        EXPECT_EQ(copy.world.locations[village].tribute_mana, 0);
        EXPECT_EQ(copy.gold, 0);
        if (c.offer == VillageOffer::Furs) {
            EXPECT_EQ(copy.pack.cells().back(), 135u);
        }
        if (c.offer == VillageOffer::Innkeeper) {
            EXPECT_FALSE(copy.squad[1].unpaid);
            EXPECT_EQ(copy.squad[1].last_paid, 5000u);
        }
        if (c.want.kind == OfferOutcome::Kind::Blessing && c.want.value == 11) {
            ASSERT_TRUE(copy.squad[1].spells[0]);
            EXPECT_EQ(copy.squad[1].spells[0]->until, 5000u + 20 * 60);  // lasting
        }
    }
    // A priest without the healing spell applies nothing but is used up.
    content->spells.clear();
    g.offer = {village, VillageOffer::Priest};
    EXPECT_EQ(g.accept_offer(), OfferOutcome{});
    EXPECT_FALSE(g.offer);
    // An offer of another village does not apply here.
    g.offer = {7, VillageOffer::Furs};
    EXPECT_EQ(g.accept_offer(), OfferOutcome{});
    EXPECT_TRUE(g.offer);
}

// The priest's good spell: the rolled one, or, when the content lacks it as
// a spell on the own army, the nearest smaller one of 3, 5, 7, 9, 11 it has.
TEST_F(Village, ABlessingTheContentLacksIsTheNearestSmallerGoodOne) {
    const auto spell = [](int32_t id, qm::data::SpellTarget target) {
        qm::data::SpellDef s;
        s.id = id;
        s.time_work = 8;
        s.target = target;
        return s;
    };
    using T = qm::data::SpellTarget;
    struct Case {
        const char* name;
        std::vector<qm::data::SpellDef> spells;
        int32_t roll;
        uint32_t cast;  // 0: nothing
    } cases[] = {
        {"the demo's: a curse at 5, nothing past it", {spell(3, T::Hero), spell(5, T::Enemy)}, 1, 3},
        {"the demo's, rolled past its end", {spell(3, T::Hero), spell(5, T::Enemy)}, 4, 3},
        {"one good spell above a gap", {spell(3, T::Hero), spell(9, T::Hero)}, 4, 9},
        {"below it", {spell(3, T::Hero), spell(9, T::Hero)}, 2, 3},
        {"only curses: the rolled one", {spell(5, T::OneEnemy)}, 1, 5},
        {"none below the roll", {spell(9, T::Hero)}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playthrough::Game copy = g;
        copy.content = std::make_shared<content::Content>(content->units, content->items, c.spells, content->options,
                                                          formation::Formation{true, 6});
        copy.offer = {village, VillageOffer::Blessing};
        copy.offer_roll = c.roll;
        const OfferOutcome got = copy.accept_offer();
        EXPECT_EQ(got.kind, OfferOutcome::Kind::Blessing);
        const auto& slot = copy.squad[0].spells[0];
        if (c.cast == 0) {
            EXPECT_FALSE(slot);
        } else {
            EXPECT_EQ(got.value, int64_t{c.cast});
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->spell, c.cast);
        }
    }
}

TEST_F(Village, DeclineAndTheWitchsMana) {
    EXPECT_EQ(g.decline_offer(), TributeOutcome{});
    EXPECT_EQ(g.gold, 0);
    g.offer = {village, VillageOffer::Witch};
    EXPECT_EQ(g.decline_offer(), (TributeOutcome{TributeOutcome::Kind::Gold, 40, 0}));
    EXPECT_EQ(g.gold, 40);
    EXPECT_EQ(g.mana, 5);
    g.mana = -10;
    g.offer_mana_due = 500;
    g.finish_offer();
    EXPECT_EQ(g.mana, 490);
    EXPECT_EQ(g.offer_mana_due, 0);
    g.mana = -600;
    g.offer_mana_due = 500;
    g.finish_offer();
    EXPECT_EQ(g.mana, 0);
}

TEST_F(Village, DemoTributeMayBeAnItem) {
    g.world.demo = true;
    content->items.back().extra["Sources"] = "tribute";
    content->reindex();
    // Find a generator state whose first draw is at most 24.
    g.rng.state = 0;
    while (true) {
        uint32_t probe = g.rng.state;
        if (rng::step(probe, 100) <= 24) break;
        ++g.rng.state;
    }
    EXPECT_EQ(g.collect_tribute(), (TributeOutcome{TributeOutcome::Kind::ItemFound, 0, 135}));
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(g.mana, 5);
    EXPECT_EQ(g.pack.cells(), (std::vector<std::optional<uint32_t>>{135}));
}
