// The map frozen under windows: while windows cover the map, the map picture
// is copied once from the screen and shown instead of being drawn every
// frame, for as long as the key of what the map shows stays the same. A
// failed copy closes a latch for the run and the map is drawn live.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::map_freeze {

struct Lease {
    std::optional<shell::TextureId> texture;
    uint64_t key = 0;
    uint32_t width = 0, height = 0;
    bool used = false;
    uint64_t gpu = 0;
};

struct Gate {
    bool closed = false;
    uint32_t code = 0;
};

inline constinit local::Local<uint64_t> LOOK{[] { return uint64_t(0); }};
inline constinit local::Local<Lease> LEASE{[] { return Lease(); }};
inline constinit local::Local<Gate> GATE{[] { return Gate(); }};

// LOOK := SipHash-1-3 (key 0, 0) of the compact text of the adjusted copy and one 0xFF byte.
void note_settings(const settings::Settings& settings);
uint64_t look_hash(std::string_view compact_text);

// Takes the frozen copy of the screen (width x height pixels) under the key.
void capture(shell::Gpu& gpu, uint64_t key, uint32_t width, uint32_t height);
// At every frame start: a copy not used in the last frame is dropped.
void begin_frame(shell::Gpu& gpu);
// The held copy for the key (marked as used), none when there is none or the gate is closed.
std::optional<shell::TextureId> shown(shell::Gpu& gpu, uint64_t key);
// Drops the held copy.
void release(shell::Gpu& gpu);

}  // namespace ui::map_freeze
