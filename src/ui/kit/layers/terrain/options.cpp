#include "ui/kit/layers/terrain/options.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/diag/log.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/platform/env.hpp"

namespace ui::terrain {

namespace {

std::optional<std::string> real_env(const char* name) { return platform::env_text(name); }

constexpr std::array<const char*, NAT_VARS> NAT_VARIABLES = {
    "MORVEK_NAT_S",           "MORVEK_NAT_S_SHORE",          "MORVEK_NAT_FREQ",       "MORVEK_NAT_H",
    "MORVEK_NAT_TONE",        "MORVEK_NAT_TONE_PERIOD",      "MORVEK_NAT_PATH_W",     "MORVEK_NAT_PATH_SOFT",
    "MORVEK_NAT_DETAIL_WARP", "MORVEK_NAT_DETAIL_WARP_FREQ", "MORVEK_NAT_DETAIL_AMP", "MORVEK_NAT_DETAIL_SCALE",
};

constexpr float INF = INFINITY;
constexpr std::array<std::pair<float, float>, NAT_VARS> NAT_CLAMP = {{
    {0, 0.45f},
    {0, 0.45f},
    {0, INF},
    {0.01f, 0.5f},
    {0, 0.5f},
    {0.5f, INF},
    {0.05f, 0.5f},
    {0.01f, 0.3f},
    {0, 2},
    {0, INF},
    {0, 0.5f},
    {0.05f, 4},
}};

}  // namespace

std::string Options::label() const {
    const bool on[5] = {neighbours, cache, vrs, mediump, cheap};
    std::string out = "opt=";
    bool any = false;
    for (int i = 0; i < 5; ++i)
        if (on[i]) {
            if (any) out += '+';
            out += char('1' + i);
            any = true;
        }
    return any ? out : out + "none";
}

Options Options::from(const EnvLookup& env) {
    auto set = [&](const char* name) { return env(name) == std::optional<std::string>("1"); };
    Options o;
    o.vrs = set("MORVEK_TERRAIN_VRS");
    if (set("MORVEK_TERRAIN_OLD")) {
        o.neighbours = o.cache = o.mediump = o.cheap = false;
        return o;
    }
    o.cache = !set("MORVEK_TERRAIN_NOCACHE");
    o.cheap = set("MORVEK_TERRAIN_CHEAP");
    o.mediump = set("MORVEK_TERRAIN_MEDIUMP");
    return o;
}

const Options& options::OPTS() {
    static const Options opts = [] {
        Options o = Options::from(real_env);
        frame_probe::set_map_options(o.label());
        diag::log("terrain options: " + o.label() + (o.vrs ? " (VRS: Android only, no-op here)" : ""));
        return o;
    }();
    return opts;
}

NaturalEnv NaturalEnv::from(const EnvLookup& env) {
    NaturalEnv n;
    if (auto v = env("MORVEK_NATURAL")) {
        std::string t(platform::trim(*v));
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (t == "off") n.level = 0;
        else if (t == "soft") n.level = 1;
        else if (t == "strong") n.level = 2;
        else if (!t.empty()) {
            n.switches = {0, 0, 0, 0};
            static constexpr const char* ITEMS[4] = {"edges", "tone", "paths", "detail"};
            size_t at = 0;
            while (at <= t.size()) {
                const size_t comma = std::min(t.find(',', at), t.size());
                const std::string_view item = platform::trim(std::string_view(t).substr(at, comma - at));
                for (int i = 0; i < 4; ++i)
                    if (item == ITEMS[i]) n.switches[size_t(i)] = 1;
                at = comma + 1;
            }
        }
    }
    for (size_t i = 0; i < NAT_VARS; ++i)
        if (auto v = env(NAT_VARIABLES[i]))
            if (auto f = platform::parse_float(platform::trim(*v)); f && std::isfinite(*f)) n.vars[i] = f;
    return n;
}

const NaturalEnv& natural_env::ENV() {
    static const NaturalEnv env = NaturalEnv::from(real_env);
    return env;
}

NatTune natural_look_with(const NaturalEnv& env, NaturalGround setting) {
    const uint8_t level = env.level != 3 ? env.level
                                         : uint8_t(setting == NaturalGround::Soft     ? 1
                                                   : setting == NaturalGround::Strong ? 2
                                                                                      : 0);
    NatTune t;
    const bool defaults[3][4] = {{false, false, false, false}, {true, false, false, true}, {true, true, true, true}};
    for (size_t i = 0; i < 4; ++i)
        t.blocks[i] = env.switches[i] == 2 ? defaults[std::min<uint8_t>(level, 2)][i] : env.switches[i] == 1;
    const bool strong = level == 2;
    // The defaults stand unclamped; only overrides are held to their ranges.
    t.values = {0.3f, strong ? 0.25f : 0.15f, 0.45f, 0.5f, 0.15f, 12, 0.55f, 0.45f, 0,
                0.1f, strong ? 0.15f : 0.0f,  0.7f};
    for (size_t i = 0; i < NAT_VARS; ++i)
        if (env.vars[i]) t.values[i] = std::clamp(*env.vars[i], NAT_CLAMP[i].first, NAT_CLAMP[i].second);
    return t;
}

NatTune natural_look() { return natural_look_with(natural_env::ENV(), NATURAL); }

bool cheap_ground(const Options& opts) { return !GROUND_BLEND || opts.cheap; }

std::array<uint8_t, 10> variant_bytes(const VariantInput& in) {
    const bool water = in.pass == 0 || in.pass == 3;
    const bool nat = !in.cheap;
    return {uint8_t(in.mediump),
            uint8_t(water && in.live_water),
            uint8_t(water),
            uint8_t(in.pass == 3),
            uint8_t(water && in.edge_fog),
            uint8_t(in.cheap),
            uint8_t(nat && in.look.blocks[0]),
            uint8_t(nat && in.look.blocks[1]),
            uint8_t(nat && in.look.blocks[2] && in.has_paths),
            uint8_t(nat && in.look.blocks[3])};
}

uint16_t variant_key(const std::array<uint8_t, 10>& bytes) {
    uint16_t k = 0;
    for (size_t i = 0; i < 10; ++i)
        if (bytes[i]) k = uint16_t(k | 1u << i);
    return k;
}

}  // namespace ui::terrain
