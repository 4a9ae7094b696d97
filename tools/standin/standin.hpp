// A stand-in for the program's "/v1/" services on 127.0.0.1: the cloud
// saves and accounts and the analytics posts, kept in SQLite under a root
// folder, for tests and for trying the clients without the real services.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace standin {

// An account holds at most this many saves and bytes of save bodies.
inline constexpr std::uint64_t QUOTA = 20971520;
inline constexpr std::uint64_t MAX_SAVES = 400;
inline constexpr std::int64_t LINK_SECONDS = 600;
// Redeem attempts one address may make in a link's lifetime.
inline constexpr int REDEEMS_PER_WINDOW = 10;

enum class Fault {
    None,
    TooMany,      // 429, Retry-After: 30
    Unavailable,  // 503, Retry-After: 0
    Broken,       // 500
    Cut,          // the body ends before its announced length
    Stall,        // answers only after Options::stall
    Overlong,     // a body one byte over the client's cap
    Redirect,     // 302 to the same path over http
    NotModified,  // 304
    NotJson,      // 200 with a body that is no JSON
    ByteShort,    // a save's frame with its body one byte short
    HostileKey,   // the save list names a save "../account"
};

struct Options {
    std::filesystem::path root;  // holds standin.sqlite
    std::filesystem::path cert, key;
    int port = 0;  // 0: any free port
    std::uint64_t quota = QUOTA;
    std::uint64_t max_saves = MAX_SAVES;
    std::chrono::milliseconds stall{35000};
    std::function<std::int64_t()> now;  // seconds; the system clock when empty
    // The keys, codes and ids it makes follow from a count instead of the
    // random source, so a run's answers repeat.
    bool repeatable = false;
};

// Writes DIR/standin.json, the file MORVEK_DEV_SERVICES names: the port and
// the authority to trust.
void write_services_file(const std::filesystem::path& root, int port, const std::filesystem::path& ca);

class Standin {
public:
    explicit Standin(Options options);
    ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    int port() const;
    // Every later request to the path ("/api/v1/saves") meets the fault.
    void fault(const std::string& path, Fault f);
    // "POST /api/v1/crash 200 key=<set>" lines, in order.
    std::vector<std::string> requests() const;
    // The last body that came to the path ("/api/v1/account").
    std::string received(const std::string& path) const;

    // The shared parts of the route files (impl.hpp).
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
