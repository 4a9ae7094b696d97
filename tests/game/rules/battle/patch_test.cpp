#include <gtest/gtest.h>

#include <thread>

#include "game/rules/battle/patch_json.hpp"
#include "game/rules/battle/team_json.hpp"

namespace {

using rules::battle::PatchGlobals;

TEST(PatchGlobals, Json) {
    EXPECT_EQ(record::to_text(PatchGlobals{}),
              R"({"hunger_counter":0,"hunger_seen":0,"screen_living":0,"side_blocks":[0,0]})");
    const PatchGlobals p{{3, 4}, 1, 2, 5};
    EXPECT_EQ(*record::read<PatchGlobals>(record::to_text(p)), p);
    EXPECT_EQ(*record::read<PatchGlobals>("[1,2,5,[3,4]]"), p);
    EXPECT_EQ(*record::read<PatchGlobals>(
                  R"({"x":9,"hunger_counter":1,"hunger_seen":2,"screen_living":5,"side_blocks":[3,4]})"),
              p);
    for (const char* bad :
         {R"({"hunger_counter":1,"hunger_seen":2,"screen_living":5})",
          R"({"hunger_counter":1,"hunger_counter":1,"hunger_seen":2,"screen_living":5,"side_blocks":[3,4]})",
          R"({"hunger_counter":-1,"hunger_seen":2,"screen_living":5,"side_blocks":[3,4]})"}) {
        const auto r = record::read<PatchGlobals>(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_NE(r.error().text().find("PatchGlobals"), std::string::npos) << r.error().text();
    }
    EXPECT_EQ(record::to_text(rules::battle::Team::Enemy), R"("Enemy")");
    EXPECT_EQ(*record::read<rules::battle::Team>(R"("Player")"), rules::battle::Team::Player);
}

TEST(PatchGlobals, PerThread) {
    rules::battle::set_patch_globals({{1, 1}, 7, 0, 0});
    PatchGlobals other;
    std::thread([&] { other = rules::battle::patch_globals(); }).join();
    EXPECT_EQ(other, PatchGlobals{});
    EXPECT_EQ(rules::battle::patch_globals().hunger_counter, 7u);
    rules::battle::set_patch_globals({});
}

}  // namespace
