// The shown fog over small fogs made of any bytes: the first two bytes give
// the width and height (1 to 24), the rest a run of edits (reveal a disc,
// hold a cell back, turn the fog off or on). After every edit the tracker,
// brought up to date incrementally, holds exactly what a fresh full pass and
// the darkness rule give. Built with the interface, so only the plain runs
// over the seeds take it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ui/map/minimap/fog_shown.hpp"

using namespace ui::minimap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t w = 1 + data[0] % 24, h = 1 + data[1] % 24;
    auto fog = rules::fog::Fog::of_size(w, h, true);
    std::vector<Cell> held;
    FogShown kept;
    for (size_t i = 2; i + 2 < size; i += 3) {
        const int32_t x = data[i] % w, y = data[i + 1] % h;
        switch (data[i + 2] % 8) {
            case 0: fog.enabled = !fog.enabled, fog.generation = rules::fog::FogGeneration::fresh(); break;
            case 1: held.push_back({x, y}); break;
            case 2:
                if (!held.empty()) held.erase(held.begin());
                break;
            default: fog.reveal(x, y, data[i + 2] % 4); break;
        }
        kept.track(fog, held);
        FogShown fresh;
        fresh.track(fog, held);
        const auto rule = darkness_of(w, h, fog, held);
        if (kept.alpha != fresh.alpha || kept.alpha != rule) std::abort();
        for (size_t c = 0; c < rule.size(); ++c)
            if (kept.values[c] != float(rule[c]) || kept.rgba[c * 4 + 3] != rule[c]) std::abort();
    }
    return 0;
}
