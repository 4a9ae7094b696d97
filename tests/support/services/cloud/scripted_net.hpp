// A cloud transport that answers from a script and keeps what it was sent.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "services/cloud/http.hpp"

namespace morvek_test::cloud {

// The account key and the API's address the scripted tests talk to.
inline const std::string KEY(64, 'a');
inline const std::string BASE = "https://own.test/api";

struct Sent {
    std::string method, address, body;
    std::optional<std::string> key;
};

class ScriptedNet final : public ::cloud::http::Net {
public:
    using Answer = base::Result<::cloud::http::Reply, std::string>;

    // The answer for the next request; when none is queued, `otherwise`.
    void then(Answer a) {
        std::lock_guard g(lock_);
        script_.push_back(std::move(a));
    }
    void then(std::uint16_t status, std::string body, std::optional<std::uint64_t> retry_after = std::nullopt) {
        then(::cloud::http::Reply{status, std::move(body), retry_after});
    }
    std::function<Answer(const Sent&)> otherwise = [](const Sent&) -> Answer {
        return ::cloud::http::Reply{200, R"({"ok":true})", std::nullopt};
    };

    Answer send(const ::cloud::http::Request& r) override {
        Sent s{std::string(r.method), std::string(r.address), std::string(r.body),
               r.credential ? std::optional<std::string>(std::string(*r.credential)) : std::nullopt};
        std::unique_lock g(lock_);
        sent_.push_back(s);
        if (!script_.empty()) {
            Answer a = std::move(script_.front());
            script_.pop_front();
            return a;
        }
        auto f = otherwise;
        g.unlock();
        return f(s);
    }

    std::vector<Sent> sent() const {
        std::lock_guard g(lock_);
        return sent_;
    }
    // "GET /v1/saves" lines, the base left out.
    std::vector<std::string> paths(const std::string& base) const {
        std::vector<std::string> out;
        for (const auto& s : sent()) out.push_back(s.method + " " + s.address.substr(base.size()));
        return out;
    }

    // Answers of an empty account on the sync's routes (its saves holding
    // `used` bytes), and "not found" elsewhere.
    static std::function<Answer(const Sent&)> empty_account(std::uint64_t used = 0) {
        return [used](const Sent& s) -> Answer {
            const auto ends = [&](std::string_view tail) { return s.address.ends_with(tail); };
            std::string body;
            if (ends("/v1/saves") && s.method == "GET")
                body = R"({"saves":[],"quota_bytes":0,"used_bytes":)" + std::to_string(used) + "}";
            else if (ends("/v1/marks")) body = R"({"schema":1,"updated_at":0,"maps":{}})";
            else if (ends("/v1/settings")) body = R"({"schema":1,"values":{}})";
            else if (ends("/v1/hub")) body = R"({"schema":1,"updated_at":0,"items":[]})";
            else return ::cloud::http::Reply{404, "", std::nullopt};
            return ::cloud::http::Reply{200, body, std::nullopt};
        };
    }

private:
    mutable std::mutex lock_;
    std::deque<Answer> script_;
    std::vector<Sent> sent_;
};

}  // namespace morvek_test::cloud
