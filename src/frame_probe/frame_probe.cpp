#include "frame_probe/frame_probe.hpp"

#include <cstdlib>
#include <cstring>

#include "diag/log.hpp"

namespace frame_probe {

// Stand-in for frame_probe: flush and tex_rebuilt do nothing yet.
void flush() {}
void tex_rebuilt() {}

bool sharp_off() {
    static const bool OFF = [] {
        const char* v = std::getenv("MORVEK_NO_SHARP");
        bool off = v && std::strcmp(v, "1") == 0;
        if (off) diag::log("sharp sampling off (profiling)");
        return off;
    }();
    return OFF;
}

}  // namespace frame_probe
