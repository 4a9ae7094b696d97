// Scripted fights frozen as golden battle logs in English and Russian, and a
// 200-step battle whose end position is pinned (the same on every compiler
// and optimisation level: the rules use no floating point where order could
// differ).
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "battle_fixture.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "support/golden.hpp"

namespace {

using namespace battle_fixture;
using rules::battle::OptionKind;
using rules::battle::Outcome;
using rules::battle::Team;

// The golden logs' last line names how the battle ended, in the log's language.
std::string end_text(const Battle& b) {
    using rules::battle::EndReason;
    const auto r = b.end_reason();
    if (!r) return {};
    switch (*r) {
        case EndReason::Surrender: return std::string(i18n::tr("Your army surrenders."));
        case EndReason::EnemySurrender: return std::string(i18n::tr("The enemy surrenders."));
        case EndReason::Fallen:
            return std::string(i18n::tr(b.side_alive(Team::Player) ? "The whole enemy army has fallen."
                                                                   : "Your whole army has fallen."));
        case EndReason::TurnsOut: return std::string(i18n::tr("The turns run out; the field is yours."));
    }
    return {};
}

std::string summary(const Battle& b) {
    std::ostringstream out;
    for (const std::string& line : b.log) out << line << "\n";
    out << "== round " << b.round << ", outcome " << static_cast<int>(b.outcome()) << ", end text: " << end_text(b)
        << "\n";
    for (size_t i = 0; i < b.fighters.size(); ++i) {
        const auto& f = b.fighters[i];
        out << i << " " << f.name << " hp " << f.hp << " taken " << f.damage_taken << " deeds " << f.deeds << " spent "
            << f.spent << " row " << static_cast<int>(f.slot.row) << " col " << int(f.slot.col) << "\n";
    }
    for (const auto& [i, xp] : b.player_xp()) out << "xp " << i << " " << xp << "\n";
    return out.str();
}

std::string fight(Battle b, size_t cap) {
    b.begin();
    for (size_t i = 0; i < cap && b.outcome() == Outcome::Ongoing; ++i) script_step(b);
    return summary(b);
}

Battle two_against_two() {
    return make(content(), {{SWORD, {Row::Front, 2}}, {HEALER, {Row::Back, 2}}},
                {{SPEAR, {Row::Front, 2}}, {ARCHER, {Row::Back, 3}}});
}

class BattleLog : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        i18n::set_override(std::string_view(GetParam()) == "ru" ? i18n::Lang::Russian : i18n::Lang::English);
        rules::battle::set_patch_globals({});
    }
    void TearDown() override { i18n::set_override(std::nullopt); }
    std::string name(const char* fight) const {
        return std::string("rules/battle/") + fight + "." + GetParam() + ".log";
    }
};

TEST_P(BattleLog, TwoAgainstTwo) { morvek_test::expect_golden(name("two_against_two"), fight(two_against_two(), 500)); }

TEST_P(BattleLog, TwelveAgainstTwelve) {
    morvek_test::expect_golden(name("twelve_against_twelve"), fight(twelve_against_twelve(), 5000));
}

INSTANTIATE_TEST_SUITE_P(Languages, BattleLog, ::testing::Values("en", "ru"));

// Every field a position depends on, one fighter a line.
std::string position(const Battle& b) {
    std::ostringstream out;
    out << "round " << b.round << " level " << b.level << " next " << b.next_level << " phase " << b.phase << " cursor "
        << b.cursor << " active " << (b.active ? static_cast<int64_t>(*b.active) : -1) << " end "
        << (b.end ? static_cast<int>(*b.end) : -1) << " losses " << b.round_losses[0] << "/" << b.round_losses[1]
        << " worst " << b.worst_round[0] << "/" << b.worst_round[1] << "\n";
    for (const auto& f : b.fighters) {
        out << f.hp << " " << f.mana << " " << f.actions << " " << f.regen << " " << f.bleed << " " << f.buff.attack
            << " " << f.buff.defence << " " << f.buff.initiative << " " << f.damage_taken << " " << f.deeds << " "
            << f.spent << " " << int(f.slot.row) << int(f.slot.col) << " " << f.standing << f.blessed << f.cursed
            << f.ready;
        for (int32_t v : f.now.values) out << " " << v;
        out << "\n";
    }
    return out.str();
}

TEST(BattlePosition, TwoHundredSteps) {
    rules::battle::set_patch_globals({});
    Battle b = twelve_against_twelve();
    b.logging = false;
    b.begin();
    std::mt19937 rng(2024);
    for (int step = 0; step < 200; ++step) {
        if (b.outcome() != Outcome::Ongoing) break;
        const auto a = b.active_fighter();
        const auto opts = b.all_options(*a);
        const uint32_t pick = rng() % 8;
        if (pick == 0 || opts.empty()) b.pass();
        else b.act_with(opts[pick % opts.size()].first, opts[pick % opts.size()].second);
    }
    morvek_test::expect_golden("rules/battle/two_hundred_steps.position", position(b));
}

}  // namespace
