// The telemetry tests' small fixture: a Hub over a fresh folder, its queue's
// items, and a consent set straight in the state file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "services/telemetry/hub.hpp"

namespace morvek_test::telemetry_rig {

struct Rig {
    TempDir dir{"telemetry"};
    std::shared_ptr<telemetry::Hub> hub;

    explicit Rig(telemetry::Consent c = telemetry::Consent::Unknown, std::uint64_t limit = telemetry::QUEUE_LIMIT) {
        if (c != telemetry::Consent::Unknown) {
            telemetry::state::State s;
            s.consent = c;
            EXPECT_TRUE(telemetry::state::save(dir.path(), s));
        }
        auto h = telemetry::Hub::open(dir.path(), limit);
        EXPECT_TRUE(h);
        hub = *h;
    }
    std::vector<std::string> paths() {
        std::lock_guard lock(hub->queue_mutex());
        std::vector<std::string> out;
        for (const auto& i : hub->queue().items()) out.push_back(i.meta.path);
        return out;
    }
    std::string body(std::size_t n) {
        std::lock_guard lock(hub->queue_mutex());
        auto b = hub->queue().body(hub->queue().items().at(n).meta.seq);
        return b ? *b : std::string();
    }
    telemetry::state::State state() const { return telemetry::state::load(dir.path()); }
};

}  // namespace morvek_test::telemetry_rig
