// The replay floor: while the view stays put, the whole sprite pass of the
// world map is drawn again from the batches the shell saved of it the frame
// before, without building one quad. The experiment switch
// MORVEK_REPLAY_FLOOR turns it on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::replay_floor {

struct Saved {
    uint64_t key = 0;
    uint64_t gpu = 0;
    shell::SavedBatches batches;
};
inline constinit local::Local<std::optional<Saved>> LAST{[] { return std::optional<Saved>(); }};
// The switch (lab::replay_floor); tests and the benchmark set the slot.
bool from_env();
inline constinit local::Local<bool> ON{[] { return from_env(); }};

// FNV-1a over 32-bit words.
uint64_t key_of(std::initializer_list<uint32_t> words);

// Runs the pass, or draws its saved batches again when the switch is on,
// reuse is allowed and the key is the saved one; a drawn pass is saved.
void sprites(uint64_t key, bool reuse, const std::function<void()>& pass);

}  // namespace ui::replay_floor
