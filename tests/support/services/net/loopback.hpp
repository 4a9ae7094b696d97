// What a network test stands on: the test identity, a fresh pause table on
// a clock that only moves when someone sleeps (so waits cost no time), and
// the loopback server with the transport that reaches it.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/mirror/pauses.hpp"
#include "support/services/mirror/use_hooks.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"
#include "support/services/net/server.hpp"
#include "support/services/net/use_transport.hpp"
#include "services/update/net/curl.hpp"

namespace morvek_test::net {

class FakeClock {
public:
    mirror::Hooks hooks(double jitter = 0.5) {
        auto s = state_;
        mirror::Hooks h;
        h.now = [s] {
            std::lock_guard g(s->lock);
            return s->now;
        };
        h.sleep = [s](mirror::Clock::duration d) {
            std::lock_guard g(s->lock);
            s->sleeps.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(d));
            s->now += d;
        };
        h.jitter = [jitter] { return jitter; };
        return h;
    }
    std::vector<std::chrono::milliseconds> sleeps() const {
        std::lock_guard g(state_->lock);
        return state_->sleeps;
    }
    void advance(mirror::Clock::duration d) {
        std::lock_guard g(state_->lock);
        state_->now += d;
    }
    mirror::Clock::time_point now() const {
        std::lock_guard g(state_->lock);
        return state_->now;
    }

private:
    struct State {
        std::mutex lock;
        mirror::Clock::time_point now{std::chrono::hours(1000)};
        std::vector<std::chrono::milliseconds> sleeps;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct Loopback {
    explicit Loopback(const Leaf& leaf = pki().good, Tls tls = Tls::Modern,
                      std::chrono::milliseconds stall = std::chrono::milliseconds(400))
        : server(leaf, tls), transport(std::make_shared<update::net::Curl>(server.config(stall))), use(transport) {}

    static std::string url(const std::string& host, const std::string& path) { return "https://" + host + path; }

    morvek_test::UseIdentity identity{test_identity()};
    FakeClock clock;
    morvek_test::UseHooks hooks{clock.hooks()};
    Server server;
    std::shared_ptr<update::net::Curl> transport;
    morvek_test::net::UseTransport use;
};

}  // namespace morvek_test::net
