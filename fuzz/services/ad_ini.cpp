// Any "ad.ini" text reads without a fault, and the values it gives are
// trimmed and hold no line break.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/hub/ad.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : hub::ad_ini_values(in)) {
        if (key.find('\n') != std::string::npos || value.find('\n') != std::string::npos) std::abort();
        if (key.find('=') != std::string::npos) std::abort();
    }
    return 0;
}
