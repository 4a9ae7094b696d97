#include "ui/map/replay_floor/replay_floor.hpp"

#include "core/frame_probe/frame_probe.hpp"
#include "core/lab/flags.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::replay_floor {

bool from_env() { return lab::replay_floor(); }

uint64_t key_of(std::initializer_list<uint32_t> words) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const uint32_t w : words) h = (h ^ w) * 0x100000001b3ull;
    return h;
}

void sprites(uint64_t key, bool reuse, const std::function<void()>& pass) {
    shell::Gpu* gpu = sharp::gpu();
    if (!ON.slot() || !gpu) return pass();
    auto& last = LAST.slot();
    if (reuse && last && last->key == key && last->gpu == gpu->instance()) {
        frame_probe::time(frame_probe::Stage::replay, [&] { gpu->replay_batches(last->batches); });
        frame_probe::replayed();
        // The replay set the saved uniforms: the sprites' texel size must be set again.
        sharp::LAST.slot().reset();
        return;
    }
    gpu->new_draw_call();
    gpu->mark_batches();
    pass();
    last = Saved{key, gpu->instance(), gpu->save_batches()};
}

}  // namespace ui::replay_floor
