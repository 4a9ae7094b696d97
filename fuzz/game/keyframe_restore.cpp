// A replay keyframe's body restored into a game: any body gives a game or an
// error text, never a crash; a restored game captures again and that body
// restores to the same state.
//
// Bodies go to the restore's own entry for an unpacked body: packing each
// input with bzip2 first took half of every run. One input in sixteen (by its
// length) still goes the whole way, packed and unpacked, and so does its
// second capture.
#include <cstdint>
#include <cstdlib>

#include "fuzz/driver/demo_body.hpp"
#include "fuzz/driver/lean_sanitizer.hpp"
#include "fuzz/driver/plain_schedule.hpp"
#include "game/rules/recording/snapshot_body.hpp"

namespace {

namespace snapshot = rules::recording::snapshot;

base::Result<rules::playthrough::Game, std::string> restore(const std::string& body, bool packed) {
    if (!packed) return snapshot::restore_body(body, fuzz::builtin_content(), std::nullopt, std::nullopt);
    auto bytes = snapshot::pack(body, 1);
    if (!bytes) std::abort();
    return snapshot::Snapshot{*bytes}.restore(fuzz::builtin_content(), std::nullopt, std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool packed = size % 16 == 15;
    auto g = restore(fuzz::demo_body_with(data, size), packed);
    if (!g) return 0;
    auto again = snapshot::capture(*g);
    if (!again) return 0;  // restored part-way through a step: not at rest
    auto h = restore(again->body, packed);
    if (!h || snapshot::state_hash(*h) != again->hash) std::abort();
    return 0;
}
