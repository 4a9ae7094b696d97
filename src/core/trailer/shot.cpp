// Stand-in for trailer: only the size, fps, duration, layout, ui and fog lines are read.
#include "core/trailer/shot.hpp"

#include <cmath>
#include <cstdlib>

#include "core/platform/env.hpp"

namespace trailer {

base::Result<Shot, std::vector<std::string>> parse(std::string_view text) {
    Shot shot;
    std::vector<std::string> errors;
    std::size_t pos = 0;
    for (uint64_t number = 1; pos <= text.size(); ++number) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = platform::trim(line);
        if (line.empty()) continue;
        auto space = line.find_first_of(" \t");
        std::string_view key = line.substr(0, space);
        std::string_view value = space == std::string_view::npos ? "" : platform::trim(line.substr(space));
        std::string at = "line " + std::to_string(number) + ": ";
        if (key == "size") {
            auto x = value.find('x');
            auto w = platform::parse_u32(value.substr(0, x));
            auto h = x == std::string_view::npos ? std::nullopt : platform::parse_u32(value.substr(x + 1));
            if (w && h) {
                shot.width = *w;
                shot.height = *h;
            } else {
                errors.push_back(at + "`" + std::string(value) + "`: write WIDTHxHEIGHT, e.g. 1920x1080");
            }
        } else if (key == "fps") {
            auto f = platform::parse_u32(value);
            if (f && *f >= 1 && *f <= 120) {
                shot.fps = *f;
            } else {
                errors.push_back(at + "`" + std::string(value) + "`: from 1 to 120");
            }
        } else if (key == "layout") {
            if (value == "phone" || value == "desktop") shot.layout_phone = value == "phone";
            else errors.push_back(at + "`" + std::string(value) + "`: phone or desktop");
        } else if (key == "ui" || key == "fog") {
            if (value == "on" || value == "off") (key == "ui" ? shot.ui : shot.fog) = value == "on";
            else errors.push_back(at + "`" + std::string(value) + "`: on or off");
        } else if (key == "duration") {
            std::string v(value);
            if (!v.empty() && v.back() == 's') v.pop_back();
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // "inf" and "nan" read as numbers but are no time.
            if (v.empty() || *end != '\0' || !std::isfinite(d)) {
                errors.push_back(at + "`" + std::string(value) + "`: not a time (seconds, e.g. 16 or 16s)");
            } else if (!(d > 0)) {
                errors.push_back(at + "`" + std::string(value) + "`: must be above 0");
            } else if (d > MAX_DURATION) {
                errors.push_back(at + "`" + std::string(value) + "`: at most 86400 seconds");
            } else {
                shot.duration = d;
            }
        }
    }
    if (!errors.empty()) return base::err(std::move(errors));
    return shot;
}

}  // namespace trailer
