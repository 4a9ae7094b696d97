#include "formats/qm/data/bonus.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using qm::data::Bonus;

TEST(Bonus, KnownTokens) {
    const auto all = Bonus::known();
    ASSERT_EQ(all.size(), 52u);
    EXPECT_EQ(all.front().token(), "SpearDefense");
    EXPECT_EQ(all.back().token(), "FateGift");
    EXPECT_EQ(all[21].token(), "Hunger");
    std::set<std::string_view> tokens;
    for (const Bonus& b : all) {
        tokens.insert(b.token());
        EXPECT_EQ(Bonus::known_token(b.token()), b);
    }
    EXPECT_EQ(tokens.size(), 52u);

    EXPECT_EQ(Bonus::known_token("HorseAtack"), Bonus(Bonus::HorseAtack));
    for (const char* t : {"HorseAttack", "horseatack", " HorseAtack", ""})
        EXPECT_EQ(Bonus::known_token(t), std::nullopt) << t;
}

TEST(Bonus, OtherCarriesItsText) {
    const Bonus b = Bonus::other("Sniper");
    EXPECT_EQ(b.token(), "Sniper");
    EXPECT_EQ(Bonus::known_token(b.token()), std::nullopt);
    std::ostringstream os;
    os << b << ' ' << Bonus(Bonus::PoisonS);
    EXPECT_EQ(os.str(), "Other(\"Sniper\") PoisonS");
}

}  // namespace
