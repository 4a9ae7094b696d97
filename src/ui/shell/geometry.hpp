// Plain value types shared by the shell's interfaces: rectangles, colours,
// sizes, 4x4 matrices and RGBA images. No SDL or GL here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui::shell {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

// (x, y, width, height) with the origin at the top left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// Physical pixels of the current target, origin at the top left.
struct IRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IRect&) const = default;
};

struct Size {
    uint32_t w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// RGBA floats 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Column-major, as GL takes it: m[column * 4 + row].
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    Vec4 operator*(const Vec4& v) const;
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;
};

// RGBA8, rows top to bottom.
struct Image {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* pixel(uint32_t x, uint32_t y) const { return rgba.data() + (std::size_t(y) * w + x) * 4; }
    bool operator==(const Image&) const = default;
};

}  // namespace ui::shell
