// A mod's manifest: any text reads or fails whole; what reads writes back
// to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/hub/mods/manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto m = record::read<hub::mods::Manifest>(in);
    if (!m) return 0;
    auto again = record::read<hub::mods::Manifest>(record::to_pretty(*m));
    if (!again || !(*again == *m)) std::abort();
    return 0;
}
