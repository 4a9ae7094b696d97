#include "game/rules/rng/rng.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/idle/idle.hpp"
#include "support/digest.hpp"

using rules::rng::Rng;
namespace trace = rules::rng::trace;

namespace {

// Runs f with an empty trace installed and returns what it recorded.
template <class F>
std::vector<trace::Draw> traced(F f) {
    trace::DRAWS.with_borrow_mut([](auto& d) { d.emplace(); });
    f();
    return trace::DRAWS.with_borrow_mut([](auto& d) {
        auto out = std::move(*d);
        d.reset();
        return out;
    });
}

qm::qmm::MapObject object(uint16_t x, uint16_t y, uint8_t kind, uint8_t variant) {
    qm::qmm::MapObject o;
    o.x = x;
    o.y = y;
    o.object_class = kind;
    o.sprite = variant;
    return o;
}

}  // namespace

TEST(Rng, KnownSequenceAndModuli) {
    Rng r{1};
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(r.random(32768));
    EXPECT_EQ(got, (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));

    Rng a{1};
    EXPECT_EQ(a.random(100), 41);
    EXPECT_EQ(a.state, 2745024u);
    EXPECT_EQ(a.random(0), 0);
    EXPECT_NE(a.state, 2745024u);
    Rng b{1};
    EXPECT_EQ(b.random(-7), 41 % 7);
    for (int i = 0; i < 2000; ++i) EXPECT_LE(b.random(90000), 32767);
}

TEST(Rng, TraceRecordsSiteStateAndModulus) {
    Rng r{1};
    auto draws = traced([&] {
        r.random(6);
        r.random(10);
    });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].state, 1u);
    EXPECT_EQ(draws[0].bound, 6);
    EXPECT_EQ(draws[1].state, 2745024u);
    EXPECT_NE(draws[0].site.line(), draws[1].site.line());
    EXPECT_NE(std::string(draws[0].site.file_name()).find("rng_test"), std::string::npos);
    // Untraced draws leave nothing behind.
    r.random(3);
    EXPECT_FALSE(trace::tracing());
}

TEST(Rng, PlantLayerAndRestoreDraws) {
    qm::qmm::Scenario s;
    s.objects = {object(3, 2, 9, 1), object(1, 1, 5, 10), object(0, 0, 0, 7), object(500, 500, 10, 1)};
    auto layer = rules::rng::plant_layer(10, 5, s);
    ASSERT_EQ(layer.size(), 18u * 7u);
    EXPECT_EQ(layer[39], (9 << 8) | 1);
    EXPECT_EQ(layer[18 + 1], 0);  // kinds 1 to 8 never reach the layer
    EXPECT_EQ(layer[0], 7);
    EXPECT_TRUE(rules::rng::plant_layer(-20, -5, s).empty());

    // No plants: the restore starts the offset draws from state 0.
    std::vector<uint16_t> empty(18 * 7, 0);
    auto none = traced([&] { EXPECT_EQ(Rng::save_load_draws(10, empty, 2).offsets.size(), 2u); });
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[0].state, 0u);
    EXPECT_EQ(none[0].bound, 3000);
    EXPECT_EQ(none[2].bound, 90000);

    // Two plants: the state hangs on the second only, the trace holds six.
    std::vector<uint16_t> two = empty, second = empty;
    two[5] = (10 << 8) | 2;
    two[40] = second[40] = (11 << 8) | 3;
    rules::rng::LoadDraws got;
    auto draws = traced([&] { got = Rng::save_load_draws(10, two, 3); });
    ASSERT_EQ(draws.size(), 6u + 3u + 1u);
    std::vector<int32_t> mods;
    for (int i = 0; i < 6; ++i) mods.push_back(draws[i].bound);
    EXPECT_EQ(mods, (std::vector<int32_t>{16, 11, 1000, 16, 11, 1000}));
    EXPECT_EQ(draws[3].state, rules::rng::plant_seed(40 % 18, 40 / 18, (11 << 8) | 3));
    auto only = Rng::save_load_draws(10, second, 3);
    EXPECT_EQ(got.state, only.state);
    EXPECT_EQ(got.offsets, only.offsets);
    EXPECT_EQ(got.countdown, only.countdown);
    // The untraced derivation gives the same offsets and draws nothing.
    auto quiet = traced([&] { EXPECT_EQ(Rng::map_load_idle_offsets(10, two, 3), got.offsets); });
    EXPECT_TRUE(quiet.empty());
    uint32_t st = 77;
    EXPECT_FALSE(Rng::jitter(st, 10, empty, false));
    EXPECT_EQ(st, 77u);
}

TEST(Idle, FramesAndSway) {
    EXPECT_FLOAT_EQ(rules::rng::tree_sway(0, 0), -2.5f);
    EXPECT_FLOAT_EQ(rules::rng::tree_sway(25 * 70, 0), 2.5f);
    EXPECT_FLOAT_EQ(rules::rng::tree_sway(0, 50), -2.5f);
    EXPECT_FLOAT_EQ(rules::rng::tree_sway(-70, 0), rules::rng::tree_sway(0, 50));
    EXPECT_EQ(rules::idle::idle_frame(11, 5000, 0), 0);
    EXPECT_EQ(rules::idle::idle_frame(8, 100, 3000), 1);  // before the offset: first frame
    EXPECT_EQ(rules::idle::idle_frame(8, 6 * 250, 0), 4);
    EXPECT_EQ(rules::idle::idle_frame(9, 25 * 250, 0), 2);  // step 25 wraps to column 5
    EXPECT_EQ(rules::idle::ship_idle_frame(1000, 600), 0);  // (1600 / 200) mod 8
    EXPECT_EQ(rules::idle::ship_idle_frame(-1000, 0), 0);
    EXPECT_EQ(rules::idle::hero_ship_idle_frame(1400), 7);
}

namespace {

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

// The seeds go through the maths library's sin and cos: a library that
// rounds one of them differently seeds other plants and draws other numbers.
TEST(PlantSeed, GoldenOverAWholeGrid) {
    ::test::Digest sines, cosines, seeds;
    for (int64_t row = 0; row < 258; ++row)
        for (int64_t column = 0; column < 264; ++column) {
            sines.add(bits(std::sin(static_cast<double>(row) * 800.0 + static_cast<double>(column))));
            cosines.add(bits(std::cos(static_cast<double>(column) * 600.0 + static_cast<double>(row))));
            seeds.add(rules::rng::plant_seed(column, row, static_cast<uint16_t>(0x0900 + (row * 7 + column) % 0x300)));
        }
    EXPECT_EQ(sines.h, 0xaabe94c99e80bbb4ull) << std::hex << sines.h;
    EXPECT_EQ(cosines.h, 0x42dc7fb0142086ccull) << std::hex << cosines.h;
    EXPECT_EQ(seeds.h, 0x2b267b24c18a0f93ull) << std::hex << seeds.h;

    struct Case {
        int64_t column, row;
        uint16_t c;
        uint32_t seed;
    };
    const Case cases[] = {
        {0, 0, 0x0900, 12304u},        {1, 0, 0x0900, 833784u},     {0, 1, 0x0a01, 901933u},
        {63, 43, 0x0b05, 4294710137u}, {263, 257, 0x0900, 649671u}, {100, 7, 0x0a10, 907252u},
        {-1, 0, 0x0900, 4294118139u},  {17, 200, 0x0bff, 27280u},
    };
    for (const Case& k : cases)
        EXPECT_EQ(rules::rng::plant_seed(k.column, k.row, k.c), k.seed) << k.column << "," << k.row;
}
