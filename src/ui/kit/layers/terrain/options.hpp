// The terrain layer's switches: the five options and the natural-ground
// overrides read once from the environment, the two per-frame settings the
// display follower writes, the resolved natural look of a frame and the
// variant key of a draw.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/kit/base/settings/choices.hpp"

namespace ui::terrain {

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

struct Options {
    bool neighbours = true;
    bool cache = true;
    bool vrs = false;
    bool mediump = false;
    bool cheap = false;

    // "opt=" and the numbers of the options that are on joined by "+", or "opt=none".
    std::string label() const;
    static Options from(const EnvLookup& env);
    bool operator==(const Options&) const = default;
};


namespace options {
// Read once; logs "terrain options: ..." and hands the label to the frame probe.
const Options& OPTS();
}  // namespace options

inline constexpr size_t NAT_VARS = 12;

struct NaturalEnv {
    // 0 off, 1 soft, 2 strong, 3 not given.
    uint8_t level = 3;
    // Edges, tone, paths, detail: 0 forced off, 1 forced on, 2 not given.
    std::array<uint8_t, 4> switches{2, 2, 2, 2};
    std::array<std::optional<float>, NAT_VARS> vars{};
    static NaturalEnv from(const EnvLookup& env);
};

namespace natural_env {
const NaturalEnv& ENV();
}  // namespace natural_env

// Written by the display follower every frame.
inline bool GROUND_BLEND = true;
inline NaturalGround NATURAL = NaturalGround::Off;

inline std::atomic<uint64_t> GROUND_FILLS{0};
inline std::atomic<uint64_t> GROUND_MOVING{0};
inline std::atomic<uint64_t> GROUND_SCROLLS{0};

struct NatTune {
    // NatS, NatShore, NatFreq, NatH, NatTone, NatTonePeriod, NatPathW,
    // NatPathSoft, NatWarp, NatWarpFreq, DetAmp, DetScale.
    std::array<float, NAT_VARS> values{};
    // NAT_EDGES, NAT_TONE, NAT_PATHS, NAT_DETAIL.
    std::array<bool, 4> blocks{};
    bool operator==(const NatTune&) const = default;
};

inline constexpr std::array<const char*, NAT_VARS> NAT_UNIFORMS = {
    "NatS",     "NatShore",    "NatFreq", "NatH",        "NatTone", "NatTonePeriod",
    "NatPathW", "NatPathSoft", "NatWarp", "NatWarpFreq", "DetAmp",  "DetScale",
};

NatTune natural_look_with(const NaturalEnv& env, NaturalGround setting);
NatTune natural_look();

// What a draw needs of the shader; the ten bytes of its variant key.
struct VariantInput {
    uint8_t pass = 0;
    bool edge_fog = false;
    bool live_water = false;
    bool has_paths = false;
    bool mediump = false;
    bool cheap = false;
    NatTune look;
};
std::array<uint8_t, 10> variant_bytes(const VariantInput& in);
uint16_t variant_key(const std::array<uint8_t, 10>& bytes);

// The cheap ground: blending switched off or the cheap option on.
bool cheap_ground(const Options& opts);

}  // namespace ui::terrain
