// Untextured shapes the widgets draw beside their rectangles: lines of a
// width, filled triangles, circles and ellipses, and rings drawn as lines.
// Each is one mesh on the white texture, so it joins the current batch
// (rectangles: ui::chrome::fill).
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

void line(float x1, float y1, float x2, float y2, float width, shell::Color color);
void triangle(shell::Vec2 a, shell::Vec2 b, shell::Vec2 c, shell::Color color);
void circle(float cx, float cy, float radius, shell::Color color);
// A polygon of 24 corners, fewer for a shape only a few pixels across.
void ellipse(float cx, float cy, float rx, float ry, shell::Color color);
// The segments of an ellipse fan whose larger radius spans that many screen pixels.
int fan_segments(float radius_px);
// A closed ellipse outline of `segments` straight lines of a width, starting at angle 0.
void ring(float cx, float cy, float rx, float ry, int segments, float width, shell::Color color);
// A filled rectangle whose corners are quarter circles of `radius`.
void rounded_rect(shell::Rect r, float radius, shell::Color color);

}  // namespace ui::widgets
