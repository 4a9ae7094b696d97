// Font loading and one font job on arbitrary bytes (truncated and corrupt
// font files, pictures renamed as fonts, empty files): a font FreeType
// refuses is logged and left out; one it takes does one job over one text of
// at most 32 bytes at one size: measured, wrapped, cut with an ellipsis, or
// shaped with each glyph rasterised, without a crash. The input's first
// three bytes choose the job, the size and the text, which is one of four
// in Latin, Cyrillic and Devanagari letters and marks or the input's own;
// the rest is the font file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/text/script_font/chain.hpp"

namespace {

enum Job : uint8_t { MEASURE, WRAP, ELLIPSIZE, RASTER, JOBS };

constexpr std::string_view TEXTS[] = {"Hello, world", "Привет → мир", "नमस्ते", "a\u0301\x01 b"};
constexpr size_t TEXT_ROOM = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t job = data[0] % JOBS;
    // 1 to 64 pixels; the wrap and the ellipsis fit the text to two and a
    // half times that.
    const float px = float(1 + data[1] % 64);
    const uint8_t pick = data[2];
    const uint8_t* rest = data + 3;
    size_t left = size - 3;
    std::string_view text;
    if (pick < std::size(TEXTS)) {
        text = TEXTS[pick];
    } else {
        const size_t n = std::min<size_t>(1 + pick % TEXT_ROOM, left);
        text = {reinterpret_cast<const char*>(rest), n};
        rest += n, left -= n;
    }
    auto font = ui::qm_font::take_font("MORVEK_FONT", std::vector<uint8_t>(rest, rest + left));
    if (!font) return 0;
    auto& own = ui::qm_font::OWN_FONTS.slot();
    own[0] = *font;
    switch (job) {
        case MEASURE: {
            const auto m = ui::widgets::measure_ttf(text, px);
            if (std::isnan(m.width) || std::isnan(m.height)) std::abort();
            break;
        }
        case WRAP: (void)ui::widgets::wrap(text, 2.5f * px, px); break;
        case ELLIPSIZE: (void)ui::widgets::ellipsize(text, 2.5f * px, px); break;
        default:
            ui::script_font::with_chain([&](ui::script_font::Chain& chain) {
                const auto p = chain.primary(*font);
                if (!p) return;
                const auto shaped = chain.shaped(*p, text, uint16_t(px));
                for (const auto& g : shaped->glyphs) (void)chain.raster(*p, g.glyph, uint16_t(px));
            });
            break;
    }
    own[0].reset();
    // The chain keeps every font it was given for the life of the program
    // (one or two in play); here each input's font goes with its input, so
    // the heap does not grow with the run and an input ends with as many
    // frees as mallocs.
    ui::script_font::CHAIN.with_borrow_mut([](std::optional<ui::script_font::Chain>& c) { c.reset(); });
    return 0;
}
