// The trailer's shot file: any text gives a shot with a playable length or
// a list of messages, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/trailer/shot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto shot = trailer::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (shot.ok()) {
        if (!std::isfinite(shot->duration) || shot->duration < 0 || shot->duration > trailer::MAX_DURATION) std::abort();
        if (shot->fps < 1 || shot->fps > 120) std::abort();
    } else if (shot.error().empty()) {
        std::abort();
    }
    return 0;
}
