// The trailer camera text of MORVEK_TRAILER_CAM from any bytes: a parse that
// succeeds holds only values in their ranges, and one that fails names an
// item or key. Built with the interface, so only the plain runs over the
// seeds take it, not libFuzzer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/kit/layers/view25/trailer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto cam = ui::view25::parse_trailer(in);
    if (!cam) {
        if (cam.error().empty() || cam.error().front() != '`') std::abort();
        return 0;
    }
    auto in_range = [](std::optional<float> v, float lo, float hi) { return !v || (*v >= lo && *v <= hi); };
    if (!in_range(cam->pitch, 5, 89.9f) || !in_range(cam->fov, 5, 120) || (cam->dist && !(*cam->dist > 0)) ||
        (cam->yaw && !std::isfinite(*cam->yaw)) || !(cam->bend >= 0 && cam->bend <= 89) || !(cam->flat >= 0) ||
        !(cam->near >= 0) || !(cam->ahead >= 0) || !(cam->behind >= 0) || !(cam->width > 0) || !(cam->radius > 0))
        std::abort();
    return 0;
}
