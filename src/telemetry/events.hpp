// The analytics tracker of a play session. (Stand-in until telemetry arrives.)
#pragma once

#include "telemetry/hub.hpp"

namespace telemetry::events {

class Tracker {
public:
    explicit Tracker(const Hub&) {}
    void session_end(const Hub&, double) {}
};

}  // namespace telemetry::events
