// Font loading and measuring on arbitrary bytes (truncated and corrupt font
// files, pictures renamed as fonts, empty files): a font FreeType refuses is
// logged and left out; one it takes is measured, wrapped and rasterised
// without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/kit/text/script_font/chain.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto font = ui::qm_font::take_font("MORVEK_FONT", std::vector<uint8_t>(data, data + size));
    if (!font) return 0;
    auto& own = ui::qm_font::OWN_FONTS.slot();
    own[0] = *font;
    for (const char* text : {"Hello, world", "Привет → мир", "नमस्ते", "a\u0301\x01 b"}) {
        const auto m = ui::widgets::measure_ttf(text, 17);
        if (!(m.width >= 0) && !(m.width < 0)) std::abort();  // never NaN
        (void)ui::widgets::wrap(text, 40, 15);
        (void)ui::widgets::ellipsize(text, 30, 15);
    }
    ui::script_font::with_chain([&](ui::script_font::Chain& chain) {
        const auto p = chain.primary(*font);
        if (!p) return;
        const auto shaped = chain.shaped(*p, "Wg@Жя", 40);
        for (const auto& g : shaped->glyphs) (void)chain.raster(*p, g.glyph, 40);
    });
    own[0].reset();
    return 0;
}
