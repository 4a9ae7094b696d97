// Stand-in for telemetry: the tracker's constructor and session_end are placeholders that record nothing; help openings are only counted.
// The analytics tracker of a play session.
#pragma once

#include <cstdint>

#include "telemetry/hub.hpp"

namespace telemetry::events {

class Tracker {
public:
    explicit Tracker(const Hub&) {}
    void session_end(const Hub&, double) {}
    // A help text opened (pinned) in the options.
    void help_opened() { ++helps_; }
    uint32_t helps() const { return helps_; }

private:
    uint32_t helps_ = 0;
};

}  // namespace telemetry::events
