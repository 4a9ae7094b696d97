#include <gtest/gtest.h>

#include <variant>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/game_world.hpp"

namespace rules::script {
namespace {

using playthrough::test::demo_game;

bool has_spell_event(const playthrough::Game& g, uint32_t id) {
    for (const auto& e : g.effect_events)
        if (const auto* s = std::get_if<playthrough::EventSpell>(&e); s && s->spell == id) return true;
    return false;
}

TEST(ScriptSpell, CastAtOnceOrQueuedBehindAReading) {
    playthrough::Game g = demo_game();
    ASSERT_FALSE(g.content->spells.empty());
    const uint32_t id = static_cast<uint32_t>(g.content->spells.front().id);
    ASSERT_NE(g.spell(id), nullptr);
    {
        GameWorld w(g);
        w.apply_spell(static_cast<uint8_t>(id));
    }
    EXPECT_TRUE(has_spell_event(g, id));
    EXPECT_TRUE(g.queued_casts.empty());

    playthrough::Game reading = demo_game();
    reading.reading = magic::Reading{id, magic::Own{}};
    {
        GameWorld w(reading);
        w.apply_spell(static_cast<uint8_t>(id));
    }
    EXPECT_FALSE(has_spell_event(reading, id)) << "a spell cast during a reading waits for its end";
    EXPECT_EQ(reading.queued_casts, std::vector<uint32_t>{id});
}

TEST(ScriptSpell, AnIdPastTheContentIsClampedToTheLastSpell) {
    playthrough::Game g = demo_game();
    const size_t before = g.effect_events.size();
    GameWorld w(g);
    w.apply_spell(255);
    const uint32_t last = static_cast<uint32_t>(g.content->spells.size());
    ASSERT_NE(g.spell(last), nullptr) << "the demo's spells are numbered from 1";
    EXPECT_TRUE(has_spell_event(g, last));
    EXPECT_EQ(g.effect_events.size(), before + 1);
}

}  // namespace
}  // namespace rules::script
