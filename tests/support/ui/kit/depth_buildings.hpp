// Building pictures for the depth cards' tests and runs: with the test
// network the depth of a pixel is a linear map of its red, so each part of a
// building is painted with the red of its distance (more red is nearer) and
// cuts into cards as a real building would. Every channel is a multiple of
// 17, so the source game's ARGB4444 sheets keep the pictures exactly.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "formats/qm/gfx/image.hpp"

namespace morvek_test::depth_art {

using Rgb = std::array<uint8_t, 3>;

struct Painter {
    qm::gfx::Image im;

    Painter(uint32_t w, uint32_t h) {
        im.width = w;
        im.height = h;
        im.rgba.assign(size_t(4) * w * h, 0);  // transparent ground
    }
    void dot(int32_t x, int32_t y, Rgb c) {
        if (x < 0 || y < 0 || uint32_t(x) >= im.width || uint32_t(y) >= im.height) return;
        uint8_t* p = &im.rgba[(size_t(y) * im.width + uint32_t(x)) * 4];
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
    void box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) dot(x, y, c);
    }
    // A roof: a triangle from the eaves (x0..x1 at row y1) up to the ridge at row y0.
    void roof(int32_t x0, int32_t x1, int32_t y0, int32_t y1, Rgb c) {
        const float mid = float(x0 + x1) / 2, half = float(x1 - x0) / 2;
        for (int32_t y = y0; y < y1; ++y) {
            const float w = half * float(y - y0 + 1) / float(y1 - y0);
            for (int32_t x = x0; x < x1; ++x)
                if (std::abs(float(x) + 0.5f - mid) <= w) dot(x, y, c);
        }
    }
    // Battlements along the top of a wall.
    void crenels(int32_t x0, int32_t x1, int32_t y, Rgb c) {
        for (int32_t x = x0; x + 3 <= x1; x += 6) box(x, y - 3, x + 3, y, c);
    }
};

// A castle: a far keep, two towers halfway and a near wall with its gate.
inline qm::gfx::Image castle(uint32_t variant) {
    const int32_t grow = int32_t(variant % 4) * 4;
    Painter p(uint32_t(64 + grow), 60);
    const int32_t w = 64 + grow;
    p.box(w / 2 - 10, 6, w / 2 + 10, 40, {34, 85, 136});  // keep
    p.crenels(w / 2 - 10, w / 2 + 10, 6, {34, 68, 119});
    p.box(4, 16, 16, 48, {119, 119, 136});          // left tower
    p.box(w - 16, 16, w - 4, 48, {119, 119, 136});  // right tower
    p.roof(2, 18, 6, 16, {119, 51, 68});
    p.roof(w - 18, w - 2, 6, 16, {119, 51, 68});
    p.box(10, 36, w - 10, 59, {221, 187, 136});  // wall
    p.crenels(10, w - 10, 36, {221, 170, 119});
    p.box(w / 2 - 6, 44, w / 2 + 6, 59, {204, 119, 51});  // gate
    return p.im;
}

// A village: a barn behind a house.
inline qm::gfx::Image village(uint32_t variant) {
    Painter p(48, 40);
    const int32_t shift = int32_t(variant % 3) * 2;
    p.roof(20 - shift, 46 - shift, 2, 14, {68, 85, 51});    // barn roof
    p.box(22 - shift, 14, 44 - shift, 30, {68, 119, 102});  // barn
    p.roof(2, 30, 10, 22, {221, 102, 68});                  // house roof
    p.box(4, 22, 28, 39, {238, 204, 153});                  // house
    p.box(12, 29, 18, 39, {221, 136, 85});                  // door
    return p.im;
}

// A church: a far tower with its spire behind a near nave.
inline qm::gfx::Image church() {
    Painter p(40, 52);
    p.roof(22, 36, 0, 14, {51, 68, 102});   // spire
    p.box(24, 14, 34, 40, {51, 102, 153});  // tower
    p.roof(2, 30, 18, 30, {204, 85, 68});   // nave roof
    p.box(4, 30, 28, 51, {238, 221, 187});  // nave
    p.box(12, 38, 18, 51, {221, 136, 68});  // door
    return p.im;
}

// A camp: a far tent, a near one and a fire before them.
inline qm::gfx::Image camp() {
    Painter p(44, 32);
    p.roof(18, 42, 2, 22, {85, 102, 68});    // far tent
    p.roof(2, 26, 10, 30, {204, 153, 102});  // near tent
    p.box(26, 26, 32, 31, {255, 170, 34});   // fire
    return p.im;
}

// The picture of a building by its two picture codes, as a map names them.
inline qm::gfx::Image building(uint8_t first, uint8_t second) {
    switch (first) {
        case 3: return castle(second);
        case 7: return church();
        case 12: return camp();
        default: return village(second);
    }
}

}  // namespace morvek_test::depth_art
