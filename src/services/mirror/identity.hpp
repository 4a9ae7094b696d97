// Who the project is on the network: its own server, the code host's names,
// its account there and the game archive it publishes. They come from one
// build setting (MORVEK_PROJECT), empty unless the build names them: a
// fetch from an account nobody here owns would let whoever registers it
// steer the feed and the hub. Tests put in an identity of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace mirror {

struct GameEntry {
    std::vector<std::string> addresses;
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;  // 64 lowercase hexadecimal digits
};

struct Identity {
    std::string own_host;      // the project's own server; its copies live under /hub
    std::string account;       // the project's account on the code host
    std::string site_host;     // the code host's site
    std::string api_host;      // its programming interface
    std::string pages_domain;  // the domain of its pages hosts, without the leading dot
    std::string asset_host;    // where release downloads are served from
    std::string object_host;   // where files of a repository are served from
    GameEntry game;            // the built-in game archive entry
    std::string chat;          // the community chat's invite address; empty: no chat link
    std::string store;         // the program's store page; empty: no store link

    // Whether the build names the project: an account and its own server.
    bool configured() const { return !account.empty() && !own_host.empty(); }
    // The account's pages host: the account, ".", the pages domain.
    std::string pages_host() const;
    // "https://" + own host + "/hub".
    std::string own_base() const;
    // The folder of the install guide's pages on the account's pages host;
    // empty without a project.
    std::string guide_base() const;
};

// The setting's "key=value" words, separated by blanks: "account" and
// "own" (the own server) are needed by any setting that is not empty;
// "site", "api", "pages", "assets" and "objects" name the code host's
// hosts (its public names when left out); "game_size" and "game_sha256"
// the published game archive; "chat" and "store" the community chat's
// invite and the program's store page (host and path, taken as https). An empty setting gives the empty identity.
base::Result<Identity, std::string> parse_identity(std::string_view setting);

// The identity the program was built with (empty, with a log line, when
// the setting does not read).
const Identity& build_identity();

// Whether the identity in use names the project; without one, logs
// "services: no project account in this build" the first time it is asked.
bool project_configured();

// The identity in use: the build's, unless a test put in its own.
const Identity& identity();

namespace detail {
// A test's identity in place of the build's (put in before any thread that
// reads it starts), and whether the missing account was told of.
inline const Identity* CURRENT = nullptr;
inline std::atomic<bool> TOLD_UNSET{false};
}  // namespace detail

}  // namespace mirror
