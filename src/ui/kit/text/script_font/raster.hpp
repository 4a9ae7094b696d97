// A coverage rasteriser for glyph outlines: signed areas accumulated per
// pixel, then summed along each row; non-zero winding by absolute value.
#pragma once

#include <cstdint>
#include <vector>

namespace ui::script_font {

class Rasterizer {
public:
    Rasterizer(uint32_t width, uint32_t height);
    void line(float x0, float y0, float x1, float y1);
    // One byte per pixel: |running sum| capped at 1, times 255, rounded.
    std::vector<uint8_t> coverage() const;
    uint32_t width() const { return w_; }
    uint32_t height() const { return h_; }

private:
    void add(int64_t index, float value);
    uint32_t w_, h_;
    std::vector<float> acc_;
};

// Receives a glyph's outline in font units and draws it into the rasteriser,
// mapping (x, y) to (x * scale - left, top - y * scale).
class Outline {
public:
    Outline(Rasterizer& r, float scale, float left, float top) : r_(r), s_(scale), left_(left), top_(top) {}
    void move_to(float x, float y);
    void line_to(float x, float y);
    void quad_to(float x1, float y1, float x, float y);
    void curve_to(float x1, float y1, float x2, float y2, float x, float y);
    void close();

private:
    struct P {
        float x, y;
    };
    P map(float x, float y) const { return {x * s_ - left_, top_ - y * s_}; }
    void seg(P to);
    Rasterizer& r_;
    float s_, left_, top_;
    P start_{0, 0}, cur_{0, 0};
};

}  // namespace ui::script_font
