// The fallback chain: further TrueType faces tried in a fixed order for
// characters the face in use lacks, an OpenType shaper for the scripts that
// need shaping, and glyph rasters cached per face and whole-pixel size,
// packed into atlas textures.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace ui::script_font {

struct Placed {
    uint32_t cluster = 0;
    float x = 0, y = 0;  // pixels, y upward from the baseline
    uint16_t glyph = 0;
};

struct Shaped {
    std::vector<Placed> glyphs;
    float advance = 0, top = 0, bottom = 0;
};

// A glyph raster in an atlas page: `source` in texels; left and top relative
// to the glyph's origin (top upward).
struct GlyphTex {
    shell::TextureId texture = 0;
    shell::Rect source;
    float left = 0, top = 0, width = 0, height = 0;
};

struct Run {
    size_t start = 0, end = 0;
    bool shaped = false;
    size_t face = 0;  // only when shaped
    bool operator==(const Run&) const = default;
};

// A whole text's measure: its advance, its ink height and its top above the
// baseline, in logical units.
struct Extent {
    float width = 0, height = 0, top = 0;
};

struct FaceHandle;  // the parsed FreeType face and its shaper font

struct Cover {
    std::shared_ptr<FaceHandle> face;
    std::bitset<2048> bits;
};

struct Loaded {
    Cover cover;
    std::string name;
};

// One rasterised glyph's coverage, one byte per pixel (for tests and atlas).
struct Coverage {
    uint32_t width = 0, height = 0;
    float left = 0, top = 0;
    std::vector<uint8_t> alpha;
};

class Chain {
public:
    Chain();
    ~Chain();

    std::optional<size_t> primary(const qm_font::Font& font);
    std::shared_ptr<const Shaped> shaped(size_t face, std::string_view text, uint16_t size);
    // Null: the glyph has no outline or is outside 1 .. 2,048 pixels.
    std::shared_ptr<const GlyphTex> glyph(size_t face, uint16_t glyph, uint16_t size);
    std::optional<Coverage> raster(size_t face, uint16_t glyph, uint16_t size) const;

    const std::vector<Loaded>& faces() const { return faces_; }
    const std::vector<size_t>& order() const { return order_; }
    std::vector<std::string> fallback_names() const;
    const std::set<char32_t>& missing() const { return missing_; }
    void note_missing(char32_t c) { missing_.insert(c); }
    // A text measured before through the primary face at this pixel size
    // and DPI scale (null when not kept); measuring walks the face chain
    // for every run, so a frame's labels are measured once.
    const Extent* measured(size_t primary, uint16_t size, float dpi, std::string_view text) const;
    void keep_measured(size_t primary, uint16_t size, float dpi, std::string_view text, Extent e);
    // Empties the caches whole, as reaching their limits does.
    void forget_cached();
    size_t shaped_entries() const;
    size_t glyph_entries() const;
    const Loaded& face(size_t index) const;

private:
    struct State;
    std::unique_ptr<State> st_;
    std::vector<Loaded> faces_;
    std::vector<size_t> order_;
    std::set<char32_t> missing_;
};

// The glyph test: the face maps the character to a glyph with an outline
// (white space and format characters need no outline).
bool has_glyph(const Loaded& face, char32_t c);
// Coverage bits below U+0800, the glyph test above.
bool covers(const Loaded& face, char32_t c);
bool is_complex(char32_t c);

std::vector<Run> split(std::string_view text, Chain& chain, size_t primary);
// None when the text needs no chain (the primary face has every character and
// none needs shaping).
std::optional<std::vector<Run>> runs_for(std::string_view text, Chain& chain, size_t primary);

inline constinit local::Local<local::Cell<std::optional<Chain>>> CHAIN{
    [] { return local::Cell<std::optional<Chain>>(); }};

// Runs f(Chain&) with the thread's chain, made on first use. Not re-entrant.
template <class F>
decltype(auto) with_chain(F&& f) {
    return CHAIN.with_borrow_mut([&](std::optional<Chain>& c) -> decltype(auto) {
        if (!c) c.emplace();
        return f(*c);
    });
}

// Draws through the chain at the window's DPI; x is the pen at baseline y;
// answers the advance in logical units.
float draw(Chain& chain, size_t face, std::string_view text, float size, shell::Color color, float x, float y);
// The DPI scale of the active shell (1 without one).
float dpi_scale();

}  // namespace ui::script_font
