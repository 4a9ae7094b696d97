// What one input mapper reports for a frame, and what the input layer merges
// from the touch and pad mappers: a mouse-like record every screen reads.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ui::mapped {

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct MappedKey {
    uint16_t key = 0;
    bool pressed = false;
    bool down = false;
    bool released = false;
    bool operator==(const MappedKey&) const = default;
};

struct Mapped {
    std::vector<MappedKey> keys;
    // Continuous scroll velocity, each axis -1..1.
    Point scroll;
    // Finger movement inside pan areas, screen units.
    Point map_pan;
    Point two_finger_pan;
    std::optional<Point> pointer;
    // Whole wheel steps, positive is up.
    float wheel = 0;
    // Eighth turns of a two-finger twist completed this frame.
    int32_t twist_steps = 0;
    float twist = 0;
    bool left_pressed = false, left_down = false, left_released = false;
    bool right_pressed = false, right_down = false, right_released = false;
};

// What a finger drag means where it lands.
enum class SwipeKind : uint32_t {
    Pull = 0,
    VerticalRows = 1,
    Pan = 2,
    Rows = 3,
    DragSource = 4,
    Scrollbar = 5,
    None = 6
};

struct SwipeArea {
    float x = 0, y = 0, w = 0, h = 0;
    SwipeKind kind = SwipeKind::None;
    float param = 0;
};

// Touch distances scale with the screen: u = height / 1080.
inline float unit(float screen_h) { return screen_h / 1080.0f; }

// A touch mapper's frame time: clamped to 0..0.1 s, NaN counting as 0.
inline float frame_time(float dt) { return dt > 0 ? (dt < 0.1f ? dt : 0.1f) : 0.0f; }

// Reports a click's release due from the previous step.
inline void report_due(bool& left_due, bool& right_due, Mapped& out) {
    if (left_due) out.left_released = true;
    if (right_due) out.right_released = true;
    left_due = right_due = false;
}

// Whole steps of `size` taken out of `rest` (towards zero), the remainder
// kept. A size that is not above 0, or a count too large for a float to
// hold, takes nothing and clears the remainder.
float take_steps(float& rest, float size);

// Clamps a point into 0..max(w - 1, 0) by 0..max(h - 1, 0); a NaN coordinate
// becomes 0.
Point clamp_to_screen(Point p, float w, float h);

// The touch mapper's record merged with the pad's.
Mapped merge(Mapped touch, Mapped pad);

}  // namespace ui::mapped

namespace ui::shell {
struct Touch;
}

namespace ui::mapped {
// A touch with its position made finite and bounded, so no NaN or infinity
// reaches the mappers' arithmetic.
shell::Touch sanitized(const shell::Touch& t);
float distance(Point a, Point b);
}  // namespace ui::mapped
