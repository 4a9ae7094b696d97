#include "ui/kit/layers/view25/trailer.hpp"

#include <cmath>

#include "core/platform/env.hpp"

namespace ui::view25 {

base::Result<TrailerCam, std::string> parse_trailer(std::string_view text) {
    TrailerCam cam;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view item = platform::trim(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) continue;
        const std::string quoted = "`" + std::string(item) + "`";
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) return base::err(quoted + ": not key=value");
        const std::string_view key = platform::trim(item.substr(0, eq));
        const auto v = platform::parse_float(platform::trim(item.substr(eq + 1)));
        if (!v) return base::err(quoted + ": not a number");
        const float x = *v;
        auto in = [&](float lo, float hi) { return x >= lo && x <= hi; };
        auto out_of_range = [&] { return base::err(quoted + ": out of range"); };
        if (key == "pitch") {
            if (!in(5, 89.9f)) return out_of_range();
            cam.pitch = x;
        } else if (key == "fov") {
            if (!in(5, 120)) return out_of_range();
            cam.fov = x;
        } else if (key == "dist") {
            if (!(x > 0)) return out_of_range();
            cam.dist = x;
        } else if (key == "yaw") {
            if (!std::isfinite(x)) return out_of_range();
            cam.yaw = x;
        } else if (key == "bend") {
            if (!in(0, 89)) return out_of_range();
            cam.bend = x;
        } else if (key == "flat" || key == "near" || key == "ahead" || key == "behind") {
            if (!(x >= 0)) return out_of_range();
            (key == "flat" ? cam.flat : key == "near" ? cam.near : key == "ahead" ? cam.ahead : cam.behind) = x;
        } else if (key == "width" || key == "radius") {
            if (!(x > 0)) return out_of_range();
            (key == "width" ? cam.width : cam.radius) = x;
        } else {
            return base::err("`" + std::string(key) + "`: no such key");
        }
    }
    return cam;
}

}  // namespace ui::view25
