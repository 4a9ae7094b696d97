// The source game's bitmap fonts: a sheet picture in which every glyph sits
// inside a frame of blue marker pixels, cut into glyph boxes in the sheet's
// fixed character order, drawn as one sprite batch per stretch of text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/qm/gfx/image.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::qm_font {

struct Glyph {
    uint32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Glyph&) const = default;
};

// The 149 characters of every sheet, in the order their boxes stand.
extern const char32_t SHEET_CHARACTERS[149];
inline constexpr size_t SHEET_GLYPHS = 149;

struct Piece {
    enum Kind : uint8_t { Glyph, Run };
    Kind kind = Glyph;
    char32_t c = 0;        // for Glyph
    std::string_view run;  // for Run: a slice of the text
};

struct CellStyle {
    shell::Color color;
    float offset = 0;  // sheet pixels right and down
};

// Called for a run the font lacks at (pen, baseline); answers its width.
using FallbackDrawer = std::function<float(std::string_view run, float x, float y)>;

struct BitmapFont {
    std::vector<uint8_t> mask;
    shell::TextureId sharp = 0;
    shell::TextureId smooth = 0;
    std::unordered_map<char32_t, qm_font::Glyph> glyphs;
    float baseline = 0;
    float cap_height = 0;
    uint32_t width = 0;
    // The GPU instance the textures live on (0: none).
    uint64_t gpu = 0;

    // Null when the frames do not give 149 boxes (logged), "H" has no ink or
    // the sheet is 65,536 pixels or more across. Textures go to `gpu` when
    // one is given.
    static std::optional<BitmapFont> from_sheet(qm::gfx::Image sheet, shell::Gpu* gpu);

    // (Re)makes both textures on a GPU from the mask.
    void upload(shell::Gpu& gpu);

    std::vector<Piece> pieces(std::string_view text) const;
    bool covers(std::string_view text) const;
    // The largest box height, for line heights.
    uint32_t max_height() const;

    // Metrics from `metrics`, cells from `cells`; x the left edge, y the
    // baseline.
    static void draw_cells(shell::Gpu& gpu, const BitmapFont& metrics, const BitmapFont& cells, std::string_view text,
                           const CellStyle& style, const FallbackDrawer& fallback, float x, float y, float size);
};

// The boxes a sheet's frames give, sorted by top then left.
std::vector<Glyph> glyph_boxes(const qm::gfx::Image& sheet);

// The cell scale for a size: size * 0.72 / cap_height, snapped to a whole
// number within -15 % .. +12 % unless native metrics are on.
float cell_scale(float cap_height, float size, bool native_metrics);

}  // namespace ui::qm_font
