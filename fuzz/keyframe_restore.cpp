// A replay keyframe's body restored into a game: any body gives a game or an
// error text, never a crash; a restored game captures again and that body
// restores to the same state.
#include <cstdint>
#include <cstdlib>

#include "driver/demo_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace snapshot = rules::recording::snapshot;
    auto packed = snapshot::pack(fuzz::demo_body_with(data, size), 1);
    if (!packed) std::abort();
    auto g = snapshot::Snapshot{*packed}.restore(fuzz::builtin_content(), std::nullopt, std::nullopt);
    if (!g) return 0;
    auto again = snapshot::capture(*g);
    if (!again) return 0;  // restored part-way through a step: not at rest
    auto repacked = snapshot::pack(again->body, 1);
    if (!repacked) std::abort();
    auto h = snapshot::Snapshot{*repacked}.restore(fuzz::builtin_content(), std::nullopt, std::nullopt);
    if (!h || snapshot::state_hash(*h) != again->hash) std::abort();
    return 0;
}
