// The performance report's interface side: the collector fed each frame,
// the device facts and the quality settings, and the report sent every ten
// minutes of running and at the exit.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/local/local.hpp"
#include "services/telemetry/hub.hpp"
#include "services/telemetry/perf.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::perf_analytics {

struct Glue {
    explicit Glue(std::chrono::nanoseconds now) : last_sent(now) {}
    telemetry::perf::Collector collector;
    std::optional<std::pair<wire::analytics::DeviceInfo, std::map<std::string, std::string>>> device;
    std::chrono::nanoseconds last_sent;
    std::optional<std::chrono::nanoseconds> map_load_started;
    std::optional<std::chrono::nanoseconds> battle_entry_started;
};

extern constinit local::Local<local::Cell<std::optional<Glue>>> GLUE;

// What the App knows of the frame for the device facts.
struct DeviceFacts {
    float window_w = 0, window_h = 0, window_scale = 1;
    const settings::Settings* settings = nullptr;
};

std::string gl_text(unsigned name);
std::map<std::string, std::string> quality(const settings::Settings& s);
std::pair<wire::analytics::DeviceInfo, std::map<std::string, std::string>> device(const DeviceFacts& f);

void send(telemetry::Hub& hub, Glue& glue, std::chrono::nanoseconds now);
// Once a frame, after it was presented.
void frame_step(std::chrono::nanoseconds now, double frame_ms, std::string_view screen, const DeviceFacts& f);
void mark_map_load();
void mark_battle_entry();

}  // namespace ui::perf_analytics
