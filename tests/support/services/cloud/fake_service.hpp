// A cloud-save service in memory behind the cloud transport: saves by key,
// the synced records, benchmark reports, and faults put on single routes.
// Every request is recorded as "METHOD /path".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/api.hpp"
#include "services/cloud/http.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/json.hpp"

namespace morvek_test {

class FakeService final : public ::cloud::http::Net {
public:
    static constexpr std::string_view BASE = "https://cloud.test";

    struct Stored {
        wire::cloud::SaveMeta meta;
        std::string body;
    };
    std::map<std::string, Stored> saves;  // by key
    wire::cloud::Marks marks;
    wire::cloud::SyncedSettings settings;
    wire::cloud::HubList hub;
    std::vector<wire::cloud::BenchReport> bench;
    std::vector<std::string> requests;
    // "METHOD /path" to the status answered instead, once or always.
    std::map<std::string, std::uint16_t> faults;
    std::uint64_t next_key = 1;

    // The bytes stored: the sum of the bodies.
    std::uint64_t used() const {
        std::uint64_t n = 0;
        for (const auto& [k, s] : saves) n += s.meta.size;
        return n;
    }

    void add(const std::string& key, wire::cloud::SaveMeta meta, std::string body) {
        meta.size = body.size();
        saves[key] = {std::move(meta), std::move(body)};
    }

    base::Result<::cloud::http::Reply, std::string> send(const ::cloud::http::Request& r) override {
        std::lock_guard lock(m_);
        const std::string path(r.address.substr(BASE.size()));
        const std::string line = std::string(r.method) + " " + path;
        requests.push_back(line);
        if (auto f = faults.find(line); f != faults.end())
            return ::cloud::http::Reply{f->second, R"({"error":"scripted"})", std::nullopt};
        const std::string ok = R"({"ok":true})";
        if (line == "GET /v1/saves") {
            wire::cloud::SaveList list;
            for (const auto& [k, s] : saves) list.saves.push_back({k, s.meta});
            list.used_bytes = used();
            return reply(wire::to_json(list));
        }
        if (line == "PUT /v1/saves") {
            auto frame = wire::frame::decode<wire::cloud::SaveMeta>(r.body);
            if (!frame) return ::cloud::http::Reply{400, "{}", std::nullopt};
            const std::string key = "s" + std::to_string(next_key++);
            saves[key] = {frame->header, std::string(frame->body)};
            return reply(wire::to_json(wire::cloud::SavePut{key, used()}));
        }
        if (path.rfind("/v1/saves/", 0) == 0) {
            const std::string key = path.substr(10);
            auto it = saves.find(key);
            if (it == saves.end()) return ::cloud::http::Reply{404, "{}", std::nullopt};
            if (r.method == "DELETE") {
                saves.erase(it);
                return reply(ok);
            }
            auto frame = wire::frame::encode(it->second.meta, it->second.body);
            return reply(*frame);
        }
        if (line == "GET /v1/marks") return reply(wire::to_json(marks));
        if (line == "PUT /v1/marks") return keep(marks, r.body);
        if (line == "GET /v1/settings") return reply(wire::to_json(settings));
        if (line == "PUT /v1/settings") return keep(settings, r.body);
        if (line == "GET /v1/hub") return reply(wire::to_json(hub));
        if (line == "PUT /v1/hub") return keep(hub, r.body);
        if (line == "POST /v1/bench") {
            auto b = wire::read<wire::cloud::BenchReport>(r.body);
            if (!b) return ::cloud::http::Reply{400, "{}", std::nullopt};
            bench.push_back(*b);
            return reply(ok);
        }
        return ::cloud::http::Reply{404, "{}", std::nullopt};
    }

    // How many requests of this line were made.
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& r : requests) n += r == line;
        return n;
    }

private:
    static ::cloud::http::Reply reply(std::string body) {
        return ::cloud::http::Reply{200, std::move(body), std::nullopt};
    }
    template <class T>
    base::Result<::cloud::http::Reply, std::string> keep(T& into, std::string_view body) {
        auto v = wire::read<T>(body);
        if (!v) return ::cloud::http::Reply{400, "{}", std::nullopt};
        into = *v;
        return reply(wire::to_json(into));
    }
    std::mutex m_;
};

// An Api over the service with an account key.
inline ::cloud::api::Api api_over(const std::shared_ptr<FakeService>& s) {
    return ::cloud::api::Api(s, FakeService::BASE, std::string(64, 'a'));
}

}  // namespace morvek_test
