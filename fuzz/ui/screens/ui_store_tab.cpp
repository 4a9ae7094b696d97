// The store tab's picture composed over pictures and coverage maps of
// random sizes, 0 by 0 included: no read or write outside either, and a
// result only of the base picture's size.
#include <cstdint>
#include <cstdlib>

#include "ui/screens/building_view/store_tab.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    qm::gfx::Image base;
    base.width = data[0] % 300;
    base.height = data[1] % 120;
    const bool same = data[2] & 1;
    const uint8_t* p = data + 4;
    const uint8_t* end = data + size;
    base.rgba.resize(size_t(base.width) * base.height * 4);
    for (auto& b : base.rgba) b = p < end ? *p++ : uint8_t(b + 37);
    const size_t cells = same ? size_t(base.width) * base.height : size_t(data[3]);
    ui::building_view::Coverage cov(cells);
    for (auto& c : cov) c = p < end ? float(*p++) / 200.0f : 0.5f;
    const auto made = ui::building_view::compose_store_tab(base, cov);
    if (made && (made->width != base.width || made->height != base.height || made->rgba.size() != base.rgba.size()))
        std::abort();
    uint8_t px[4] = {data[0], data[1], data[2], data[3]};
    ui::building_view::over_pixel(px, {float(data[1]) / 255, 2.0f, -1.0f}, float(data[2]) / 100.0f);
    return 0;
}
