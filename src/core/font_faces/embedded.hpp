// The TrueType files compiled into the program (generated from the Debian
// font packages by cmake/fonts.cmake), one copy for the interface's text and
// the package checks' glyph coverage.
#pragma once

#include <cstdint>
#include <span>

namespace font_faces {

extern const std::span<const uint8_t> PT_SERIF_REGULAR;
extern const std::span<const uint8_t> PT_SERIF_BOLD;
// Free substitutes for the title and subtitle faces: PT Sans Caption Bold and
// PT Serif Caption Regular.
extern const std::span<const uint8_t> TITLE;
extern const std::span<const uint8_t> SUBTITLE;
extern const std::span<const uint8_t> PT_SANS_REGULAR;
extern const std::span<const uint8_t> PT_SANS_BOLD;
extern const std::span<const uint8_t> NOTO_SANS;
extern const std::span<const uint8_t> NOTO_SANS_DEVANAGARI;
// Arrows and other signs the text faces lack ("→" in the key help).
extern const std::span<const uint8_t> NOTO_SANS_SYMBOLS;
// The studio's monospace face and its icon font (fonts-hack,
// fonts-material-design-icons-iconfont).
extern const std::span<const uint8_t> HACK_REGULAR;
extern const std::span<const uint8_t> MATERIAL_ICONS;

}  // namespace font_faces
