// Stand-in for ui::sharp::retain: the state fields and the segment marks are real; draw_segment and emit are placeholders (nothing is recorded to draw yet).
// Sprite retention: a frame's sprites are recorded in named segments and,
// while the next frame draws the same ones, whole segments are drawn again
// at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::sharp::retain {

using Clip = std::optional<shell::Rect>;

struct Segment {
    const char* name = "";
    uint32_t begin = 0, end = 0;  // sprite items drawn before it began and ended
    Clip clip;                    // in force when it began
};

struct State {
    enum Mode : uint8_t { Off, Recording, Replaying };
    Mode mode = Off;
    // The previous frame's recording.
    std::optional<std::vector<Segment>> previous;
    // Recording.
    uint32_t count = 0;
    uint32_t segment_begin = 0;
    Clip segment_clip;
    std::vector<Segment> segments;
    // Replaying.
    size_t next = 0;
    uint32_t matched = 0;
    std::vector<uint32_t> waiting;  // indices into the recording's items
    bool diverged = false;
};

inline constinit local::Local<State> STATE{[] { return State(); }};
// The clip rectangle in force.
inline constinit local::Local<Clip> CLIP{[] { return Clip(); }};

// Draws recorded segment `index` of the previous frame whole.
void draw_segment(size_t index);
// Draws one recorded item.
void emit(uint32_t item);

// Ends the current segment and starts one named `name` at `clip`; in replay
// a segment that matches the recording is drawn whole, anything else turns
// the frame into direct drawing.
void segment_mark(const char* name, const Clip& clip);
void segment_mark_in(State& state, const char* name, const Clip& clip, const std::function<void(size_t)>& draw_segment,
                     const std::function<void(uint32_t)>& emit);

}  // namespace ui::sharp::retain
