#include <gtest/gtest.h>

#include <map>

#include "ui/kit/layers/terrain/options.hpp"

namespace ui::terrain {
namespace {

EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
}

TEST(TerrainOptions, OnlyAOneSetsASwitch) {
    const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
        {{}, "opt=1+2"},
        {{{"MORVEK_TERRAIN_OLD", "1 "}}, "opt=1+2"},
        {{{"MORVEK_TERRAIN_OLD", "1"}, {"MORVEK_TERRAIN_CHEAP", "1"}}, "opt=none"},
        {{{"MORVEK_TERRAIN_OLD", "1"}, {"MORVEK_TERRAIN_VRS", "1"}}, "opt=3"},
        {{{"MORVEK_TERRAIN_NOCACHE", "1"}, {"MORVEK_TERRAIN_MEDIUMP", "1"}, {"MORVEK_TERRAIN_CHEAP", "1"}},
         "opt=1+4+5"},
        {{{"MORVEK_TERRAIN_NOCACHE", "yes"}, {"MORVEK_TERRAIN_VRS", "1"}}, "opt=1+2+3"},
    };
    for (const auto& [vars, label] : cases) EXPECT_EQ(Options::from(env_of(vars)).label(), label);
}

TEST(NaturalLook, OverridesLevelsAndClamps) {
    // "edges,detail" forces those two blocks on and the others off; the level still follows the setting.
    const NaturalEnv list = NaturalEnv::from(env_of({{"MORVEK_NATURAL", " Edges , detail"}}));
    const NatTune strong = natural_look_with(list, NaturalGround::Strong);
    EXPECT_EQ(strong.blocks, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(strong.values[1], 0.25f);
    EXPECT_EQ(strong.values[10], 0.15f);
    EXPECT_EQ(natural_look_with(list, NaturalGround::Off).blocks, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(natural_look_with(list, NaturalGround::Off).values[10], 0.0f);

    const NaturalEnv none = NaturalEnv::from(env_of({}));
    EXPECT_EQ(natural_look_with(none, NaturalGround::Off).blocks, (std::array<bool, 4>{}));
    EXPECT_EQ(natural_look_with(none, NaturalGround::Soft).blocks, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(natural_look_with(none, NaturalGround::Strong).blocks, (std::array<bool, 4>{true, true, true, true}));
    // Unclamped defaults.
    EXPECT_EQ(natural_look_with(none, NaturalGround::Off).values[6], 0.55f);
    EXPECT_EQ(natural_look_with(none, NaturalGround::Off).values[7], 0.45f);

    const NaturalEnv level = NaturalEnv::from(env_of({{"MORVEK_NATURAL", "STRONG"},
                                                      {"MORVEK_NAT_PATH_W", " 0.9"},
                                                      {"MORVEK_NAT_H", "nan"},
                                                      {"MORVEK_NAT_TONE_PERIOD", "0.1"},
                                                      {"MORVEK_NAT_FREQ", "x"}}));
    const NatTune t = natural_look_with(level, NaturalGround::Off);
    EXPECT_EQ(t.blocks, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(t.values[6], 0.5f);
    EXPECT_EQ(t.values[3], 0.5f);
    EXPECT_EQ(t.values[5], 0.5f);
    EXPECT_EQ(t.values[2], 0.45f);
}

TEST(VariantKey, FlagsByPass) {
    VariantInput start;
    start.pass = 3;
    start.live_water = start.edge_fog = start.has_paths = true;
    start.look.blocks = {false, false, true, true};
    EXPECT_EQ(variant_key(variant_bytes(start)), 798);
    start.mediump = true;
    EXPECT_EQ(variant_key(variant_bytes(start)), 799);
    // Pass 1 has no water stage; cheap ground drops the natural blocks; no bake, no paths.
    VariantInput ground = start;
    ground.pass = 1;
    ground.mediump = false;
    EXPECT_EQ(variant_key(variant_bytes(ground)), (1 << 8) | (1 << 9));
    ground.cheap = true;
    EXPECT_EQ(variant_key(variant_bytes(ground)), 1 << 5);
    ground.cheap = false;
    ground.has_paths = false;
    EXPECT_EQ(variant_key(variant_bytes(ground)), 1 << 9);
    const auto bytes = variant_bytes(start);
    EXPECT_EQ(bytes, (std::array<uint8_t, 10>{1, 1, 1, 1, 1, 0, 0, 0, 1, 1}));
}

}  // namespace
}  // namespace ui::terrain
