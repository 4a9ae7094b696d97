// The size rule of control labels.
#pragma once

namespace ui::widgets {

// The label text size for a control of height h: round(clamp(0.56 h, 12,
// max(factor * 22 k, 12))), and in the bitmap font mode at most n * F / 0.72
// (n the snapped h / 36, F the cap height of face 2's sheet, else 11).
float label_size(float h, float factor);

}  // namespace ui::widgets
