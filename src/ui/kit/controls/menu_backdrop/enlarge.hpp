// The title backdrop's enlarger: the shown part of the castle picture made
// at the physical size it is drawn at, resampled with a Lanczos-3 filter and
// sharpened with an unsharp mask, in 16 bits a channel, one axis at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui::menu_backdrop {

// Red, green and blue of every pixel, rows top down; 8-bit b is b x 257.
struct Work {
    uint32_t w = 0, h = 0;
    std::vector<uint16_t> rgb;
};

enum class Axis : uint8_t { Horizontal, Vertical };

// The source rectangle in picture pixels.
struct Rect {
    uint32_t x = 0, y = 0, w = 0, h = 0;
};

// The RGBA bytes of tw x th pixels, or nothing for an empty target or
// rectangle, a rectangle past the row (row_length pixels) or fewer bytes
// than the rectangle's rows need.
std::optional<std::vector<uint8_t>> enlarge(std::span<const uint8_t> rgba, uint32_t row_length, Rect r, uint32_t tw,
                                            uint32_t th);

// One axis resampled to n with the Lanczos-3 weights (widened when shrinking).
Work resample(const Work& in, uint32_t n, Axis axis);
// The kernel along one axis, edges clamped; an empty kernel gives zeros.
Work convolve(const Work& in, std::span<const double> kernel, Axis axis);
// The 13 weights of the unsharp mask's blur.
std::vector<double> kernel();
// A resampled value sharpened against its blurred one, as a 16-bit value.
uint16_t sharpen(uint16_t resampled, uint16_t blurred);

// The Lanczos-3 function.
double lanczos3(double x);
// A 64-bit float to 16 bits: 0 at or below 0, 65535 at or above, else
// rounded half up.
uint16_t to16(double v);

}  // namespace ui::menu_backdrop
