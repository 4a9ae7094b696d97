// Fetching, caching and installing the remote configuration: at start the
// last run's cached document goes in at once, then the "remote config"
// thread installs the best it can get (fresh, else cached, else built in)
// and keeps a fresh document for the next start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "services/remote_config/config.hpp"

namespace remote_config {

struct Pick {
    Config config;
    std::string label;                  // the origin, for the log
    std::optional<std::string> fresh;   // the fetched bytes, for the cache
    std::optional<std::string> source;  // where they came from
};

struct Fetched {
    std::string address;
    Config config;
    std::string bytes;
};

// Called once at start-up on the main thread; returns at once.
void start();
// The network work of the thread: the addresses not held back first.
Pick resolve(const std::vector<std::string>& addresses, const std::optional<std::string>& cached);
Pick pick_from(const base::Result<Fetched, std::string>& fetched, const std::optional<std::string>& cached);
void install(const Pick& pick);
// Puts the bytes into "remote-config.json" of the cache folder.
void write_cache(std::string_view bytes);

}  // namespace remote_config
