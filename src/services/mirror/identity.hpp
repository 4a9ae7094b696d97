// Who the project is on the network: its own server, the code host's names,
// its account there and the game archive it publishes. One block of owner
// inputs for the build; tests put in an identity of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

    // The account's pages host: the account, ".", the pages domain.
    std::string pages_host() const;
    // "https://" + own host + "/hub".
    std::string own_base() const;
};

// The identity the program was built with.
const Identity& build_identity();

// The identity in use: the build's, unless a test put in its own.
const Identity& identity();

// Puts in an identity for the life of the guard (tests; before any thread
// that reads it starts).
class UseIdentity {
public:
    explicit UseIdentity(Identity id);
    ~UseIdentity();
    UseIdentity(const UseIdentity&) = delete;
    UseIdentity& operator=(const UseIdentity&) = delete;

private:
    Identity id_;
    const Identity* old_;
};

}  // namespace mirror
