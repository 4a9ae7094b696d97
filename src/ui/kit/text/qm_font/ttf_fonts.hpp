// The TrueType fonts of the four face slots (body, bold, title, subtitle):
// the user's own fonts from MORVEK_FONT..., the built-in ones, and the
// fallback font used when a face has neither a bitmap nor a TrueType font.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/local/local.hpp"
#include "ui/kit/text/qm_font/face.hpp"

namespace ui::qm_font {

// A font file's bytes (owned, or the program's own embedded bytes). The
// fallback chain keys primary faces by this object and keeps it alive, so two
// fonts can never share a key.
struct FontData {
    std::vector<uint8_t> owned;
    std::span<const uint8_t> bytes;
};
using Font = std::shared_ptr<const FontData>;
using FontSlots = std::array<std::optional<Font>, 4>;

inline constinit local::Local<FontSlots> OWN_FONTS{[] { return FontSlots(); }};
inline constinit local::Local<FontSlots> OWN_DATA{[] { return FontSlots(); }};
inline constinit local::Local<FontSlots> FACE_FONTS{[] { return FontSlots(); }};
inline constinit local::Local<std::optional<Font>> FONT{[] { return std::optional<Font>(); }};

// The built-in files by slot, and the fallback "PT Sans".
std::span<const uint8_t> mode_file(int slot);
std::span<const uint8_t> fallback_file();

// Checks that the bytes are a font FreeType can open; the error text says why not.
base::Result<Font, std::string> parse_font(std::vector<uint8_t> bytes);
base::Result<Font, std::string> parse_embedded(std::span<const uint8_t> bytes);

// A user's font file for a variable; a font FreeType cannot open is logged
// as "{variable}: {error}" and gives nothing.
std::optional<Font> take_font(std::string_view variable, std::vector<uint8_t> bytes);

// Fills the slots once at start: user fonts, built-in faces, fallback (each
// failure logged), then the milestone "fonts loaded".
void load_fonts();

// The user font of the slot; else nothing in the bitmap font mode; else the
// built-in font of the slot.
std::optional<Font> face_font(int slot, FontMode mode);
std::optional<Font> own_font(size_t index);
std::optional<Font> face_font_entry(size_t row, size_t index);
// Whether the face's TrueType font serves it in the mode in force.
bool ttf_served(Face face);

}  // namespace ui::qm_font
