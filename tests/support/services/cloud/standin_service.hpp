// The services stand-in in this process over HTTPS with verification on,
// its host mapped to this machine, and the Curl transport that reaches it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "services/cloud/api.hpp"
#include "services/cloud/http.hpp"
#include "standin.hpp"
#include "support/services/net/pki.hpp"
#include "support/temp_dir.hpp"

namespace morvek_test::cloud {

struct Service {
    morvek_test::TempDir root{"cloud-service"};
    std::unique_ptr<standin::Standin> server;
    std::shared_ptr<::cloud::http::Curl> curl;
    std::string base;

    explicit Service(const morvek_test::net::Leaf& leaf = morvek_test::net::pki().good,
                     std::uint64_t quota = standin::QUOTA, std::uint64_t max_saves = standin::MAX_SAVES) {
        standin::Options o;
        o.root = root.path();
        o.cert = leaf.cert;
        o.key = leaf.key;
        o.quota = quota;
        o.max_saves = max_saves;
        o.stall = std::chrono::milliseconds(2500);
        server = std::make_unique<standin::Standin>(o);
        update::net::Config c;
        c.ca_file = morvek_test::net::pki().ca;
        // The service's host is this machine for the test.
        c.resolve = {"own.test:" + std::to_string(server->port()) + ":127.0.0.1"};
        c.loopback_only = true;
        c.stall_window = std::chrono::milliseconds(1000);
        curl = std::make_shared<::cloud::http::Curl>(c);
        base = "https://own.test:" + std::to_string(server->port()) + "/api/";
    }
    ::cloud::api::Api api(std::optional<std::string> key = std::nullopt) const { return {curl, base, std::move(key)}; }
};

}  // namespace morvek_test::cloud
