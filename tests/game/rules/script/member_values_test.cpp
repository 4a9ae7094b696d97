#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/member_values.hpp"
#include "game/rules/script/game_world.hpp"

namespace rules::script {
namespace {

using playthrough::member_value;
using playthrough::test::builtin;
using playthrough::test::unit;

// The first of the ids whose setting by `set` changes the member's value.
uint32_t first_changing(const content::Content& c, const units::Unit& u, const std::vector<uint32_t>& ids,
                        const std::function<void(units::Unit&, uint32_t)>& set) {
    for (uint32_t id : ids) {
        units::Unit v = u;
        set(v, id);
        if (member_value(c, v) != member_value(c, u)) return id;
    }
    ADD_FAILURE() << "no id changes the value";
    return 0;
}

// The index of the first member of least value, as a rebuild of every one finds it.
size_t weakest_by_rebuild(const playthrough::Game& g) {
    size_t weakest = 1;
    int64_t low = std::numeric_limits<int64_t>::max();
    for (size_t i = 1; i < g.squad.size(); ++i)
        if (const int64_t v = member_value(*g.content, g.squad[i]); v < low) {
            low = v;
            weakest = i;
        }
    return weakest;
}

TEST(MemberValues, AKeptValueFollowsEveryFieldItsMemberChangesAndTheRightMemberLeaves) {
    const content::Content& c = *builtin();
    std::vector<uint32_t> items, spells;
    for (const auto& a : c.items) items.push_back(static_cast<uint32_t>(a.global_index));
    for (const auto& s : c.spells) spells.push_back(static_cast<uint32_t>(s.id));
    struct Change {
        const char* name;
        std::function<void(units::Unit&)> apply;
    };
    const std::vector<Change> changes = {
        {"level", [](units::Unit& u) { u.level = 1; }},
        {"type", [](units::Unit& u) { u.def = u.def == unit("archer") ? unit("swordsman") : unit("archer"); }},
        {"type the content lacks", [](units::Unit& u) { u.def = 250; }},
        {"drain", [](units::Unit& u) { u.drain = 90; }},
        {"item",
         [&](units::Unit& u) {
             u.items[1] = first_changing(c, u, items, [](units::Unit& v, uint32_t id) { v.items[1] = id; });
         }},
        {"potion",
         [&](units::Unit& u) {
             u.potions.push_back(
                 first_changing(c, u, items, [](units::Unit& v, uint32_t id) { v.potions.push_back(id); }));
         }},
        {"spell",
         [&](units::Unit& u) {
             u.spells[2] = units::SpellSlot{first_changing(c, u, spells,
                                                           [](units::Unit& v, uint32_t id) {
                                                               v.spells[2] = units::SpellSlot{id, 9};
                                                           }),
                                            9};
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        playthrough::Game g = playthrough::Game::from_scenario(builtin(), playthrough::test::small_map(), 1);
        GameWorld w(g);
        const uint8_t types[] = {unit("archer"), unit("swordsman")};
        for (size_t k = 0; g.squad.size() < c.formation.capacity(); ++k) w.add_unit(types[k % 2], 0, false, 0);
        for (size_t i = 1; i < g.squad.size(); ++i) g.squad[i].level = 5;
        // The values kept, then one member changed behind them.
        for (size_t i = 1; i < g.squad.size(); ++i) (void)g.member_values.of(g.content, g.squad, i);
        const size_t changed = g.squad.size() - 2;
        const int64_t before = member_value(c, g.squad[changed]);
        change.apply(g.squad[changed]);
        ASSERT_NE(member_value(c, g.squad[changed]), before);
        for (size_t i = 1; i < g.squad.size(); ++i)
            EXPECT_EQ(g.member_values.of(g.content, g.squad, i), member_value(c, g.squad[i])) << "member " << i;
        // Three more joiners, each raised above the rest once in: each
        // replaces the member a rebuild of every one finds weakest.
        for (int round = 0; round < 3; ++round) {
            std::vector<units::Unit> kept = g.squad;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(weakest_by_rebuild(g)));
            w.add_unit(unit("archer"), static_cast<uint8_t>(round + 1), false, 0);
            ASSERT_EQ(g.squad.size(), kept.size() + 1);
            EXPECT_EQ(std::vector<units::Unit>(g.squad.begin(), g.squad.end() - 1), kept) << "joiner " << round;
            g.squad.back().level = 9;
        }
    }
}

}  // namespace
}  // namespace rules::script
