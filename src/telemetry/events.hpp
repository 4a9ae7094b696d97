// Stand-in for telemetry: the tracker's constructor and session_end are placeholders that record nothing.
// The analytics tracker of a play session.
#pragma once

#include "telemetry/hub.hpp"

namespace telemetry::events {

class Tracker {
public:
    explicit Tracker(const Hub&) {}
    void session_end(const Hub&, double) {}
};

}  // namespace telemetry::events
