// The world's and the fog's save forms read from any text, not only what the
// writer made: a read form writes back to text that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/record/record.hpp"
#include "game/rules/fog/fog_json.hpp"
#include "game/rules/world/world_json.hpp"
#include "support/game/rules/same_saved.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto fog = record::read<rules::fog::Fog>(text); fog.ok()) {
        if (fog->bits.size() != rules::fog::Fog::words_for(fog->w, fog->h)) std::abort();
        if (uint64_t(fog->w) * uint64_t(fog->h) > rules::fog::MAX_CELLS) std::abort();
        (void)fog->reveal(fog->w / 2, fog->h / 2, 3);
        (void)fog->explored_near(0, 0, 2);
        auto back = record::read<rules::fog::Fog>(record::to_text(*fog));
        if (!back.ok() || !(*back == *fog)) std::abort();
    }
    if (auto world = record::read<rules::world::World>(text); world.ok()) {
        auto back = record::read<rules::world::World>(record::to_text(*world));
        if (!back.ok() || !morvek_test::same_saved(*back, *world)) std::abort();
    }
    return 0;
}
