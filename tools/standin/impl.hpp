// What the stand-in's route files share: the server, the store, the
// clock and the helpers that answer. A route file registers its routes
// through one function listed in standin.cpp's ROUTES.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db.hpp"
#include "standin.hpp"
#include "services/wire/json.hpp"

namespace standin {

struct Standin::Impl {
    Options options;
    Db db;
    httplib::SSLServer server;
    std::thread thread;
    int port = 0;
    mutable std::mutex lock;
    std::map<std::string, Fault> faults;
    std::vector<std::string> log;
    std::map<std::string, std::string> received;  // path -> last body
    // Redeem attempts per client address: (window start, count).
    std::map<std::string, std::pair<std::int64_t, int>> redeems;
    // Draws so far, in repeatable mode.
    std::atomic<std::uint64_t> drawn{0};

    explicit Impl(Options o);

    std::int64_t now() const;
    // n bytes for a key, a code or an id: random, or repeatable (Options).
    std::string random_bytes(std::size_t n);

    static void json(httplib::Response& res, int status, const std::string& body);
    // An error answer: {"error": text}.
    static void refuse(httplib::Response& res, int status, const std::string& text);

    // The account of a request (its key's digest), when its key is a known one.
    std::optional<std::string> account(const httplib::Request& req);
    // Keeps the key's digest; gives it.
    std::string add_account(const std::string& key);
    // "c-N": the next id of a stored post.
    std::string next_id();

    // Reads and checks a body; false after answering 400.
    template <class T>
    bool take(const httplib::Request& req, httplib::Response& res, T& out) {
        auto r = wire::read<T>(req.body);
        if (!r) {
            refuse(res, 400, r.error().text());
            return false;
        }
        if constexpr (wire::Validate<T>) {
            if (auto c = validate(*r); !c) {
                refuse(res, 400, c.error().text());
                return false;
            }
        }
        out = std::move(r).value();
        return true;
    }

    using Handler = std::function<void(const httplib::Request&, httplib::Response&, const std::string& account)>;
    // A route that needs a known account key; the handler gets the account.
    httplib::Server::Handler keyed(Handler h);
};

using Impl = Standin::Impl;

// The route files.
void cloud_routes(Impl& s);
void analytics_routes(Impl& s);

}  // namespace standin
