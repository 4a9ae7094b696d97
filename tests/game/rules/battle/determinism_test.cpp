// A fixed battle played to its end, ordinary AI steps and search AI moves
// included, gives the same end position under every compiler and
// optimisation level: scripts/clang-determinism.sh runs this test from clang
// builds at -O0 and -O2 against the same golden file.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/battle/max_ai/max_ai.hpp"
#include "support/golden.hpp"

namespace {

using namespace battle_fixture;

std::string hex(const rules::battle::max_ai::Key& k) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(k.first),
                  static_cast<unsigned long long>(k.second));
    return buf;
}

TEST(BattleDeterminism, EndPositionHashes) {
    rules::battle::max_ai::max_threads::override_threads(1);
    const auto saved = rules::battle::patch_globals();
    // The battles of earlier tests moved the globals on: these start from a
    // fresh run's.
    rules::battle::set_patch_globals({});
    Battle ordinary = twelve_against_twelve();
    ordinary.logging = false;
    ordinary.auto_play_to_end();
    std::string out = "ordinary " + hex(rules::battle::max_ai::tables::max_key(ordinary, 0)) + "\n";
    Battle searched = make(content(), {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}, {WIZARD, {Row::Back, 3}}},
                           {{SPEAR, {Row::Front, 3}}, {NECRO, {Row::Back, 2}}, {HEALER, {Row::Back, 3}}});
    searched.logging = false;
    rules::battle::max_ai::max_play_to_end(searched, rules::battle::max_ai::MaxSettings::play_out());
    out += "searched " + hex(rules::battle::max_ai::tables::max_key(searched, 0)) + "\n";
    rules::battle::set_patch_globals(saved);
    rules::battle::max_ai::max_threads::override_threads(0);
    morvek_test::expect_golden("rules/battle/determinism", out);
}

}  // namespace
