// The shot timeline's arithmetic, apart from the game: the frame's shot
// time, the camera the world view is asked for, the flat view's zoom, which
// actions fall due, and the free camera's step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/trailer/shot.hpp"
#include "ui/kit/reports/trailer/trailer_runtime.hpp"
#include "ui/kit/layers/view25/trailer.hpp"

namespace ui::trailer {

// t = frame ÷ fps.
double shot_time(uint64_t frame, uint32_t fps);

// The camera request from the sixteen sampled values (keyframe key order):
// pitch lowered to 89.9, fov 35 when absent, the tune's own defaults for
// the rest, eye and horizon on at 0.5 and above.
view25::TrailerCam camera_request(const std::array<std::optional<float>, 16>& values);

// The flat view's home zoom: the sampled zoom (1 when absent or not finite)
// between 0.4 and 2.
float flat_zoom(std::optional<float> zoom);

// The indices of the items due by t (time_of(item) ≤ t + 1e-9) from `next`
// on, in order; `next` moves past them.
template <class T, class TimeOf>
std::vector<size_t> due(const std::vector<T>& items, uint64_t& next, double t, TimeOf time_of) {
    std::vector<size_t> out;
    while (next < items.size() && time_of(items[next]) <= t + 1e-9) out.push_back(next++);
    return out;
}
// The next action due by t, by its time; `next` moves past it.
std::optional<size_t> next_due_action(const std::vector<::trailer::Action>& actions, uint64_t& next, double t);

// A number in its shortest decimal form: 6.5 as "6.5", 6 as "6".
std::string shortest(double v);
// Two decimals, as the log's times: "2.00".
std::string fixed2(double v);
// A cell as the log shows it: "(3, 4)".
std::string cell_text(int32_t x, int32_t y);

// What steers the free camera this frame.
struct FlyInput {
    float d = 0;  // seconds since the last frame; the step takes at most 0.1
    bool w = false, a = false, s = false, dkey = false;
    bool shift = false, q = false, e = false;
    bool right = false;
    float dx = 0, dy = 0;  // the pointer's movement, in window fractions
    float wheel = 0;
};
void fly_step(FlyCam& cam, const FlyInput& in);
// The free camera as the fly run publishes it.
view25::TrailerCam fly_request(const FlyCam& cam);
// The F8 line: "at 1.50s pitch=55.0 yaw=0.0 dist=30.0 fov=35.0 target=3.00,4.50".
std::string fly_line(const FlyCam& cam, double t);

}  // namespace ui::trailer
