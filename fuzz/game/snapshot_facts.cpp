// The facts a replay's timeline reads of a restore point without restoring
// it: any compressed body, or a nearly whole demo body, gives facts or an
// error text; a body that restores has facts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/driver/demo_body.hpp"
#include "game/rules/recording/snapshot_facts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace snapshot = rules::recording::snapshot;
    (void)snapshot::facts(std::string_view(reinterpret_cast<const char*>(data), size));
    auto packed = snapshot::pack(fuzz::demo_body_with(data, size), 1);
    if (!packed) std::abort();
    auto facts = snapshot::facts(*packed);
    auto g = snapshot::Snapshot{*packed}.restore(fuzz::builtin_content(), std::nullopt, std::nullopt);
    if (g && !facts) std::abort();
    if (g && facts->locations.size() != g->world.locations.size()) std::abort();
    return 0;
}
