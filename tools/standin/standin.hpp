// A stand-in for the program's "/v1/" services on 127.0.0.1: the cloud
// saves and accounts and the analytics posts, kept in SQLite under a root
// folder, for tests and for trying the clients without the real services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace standin {

inline constexpr std::uint64_t QUOTA = 64u << 20;
inline constexpr std::int64_t LINK_SECONDS = 600;

enum class Fault { None, TooMany, Unavailable, Broken, Cut };

struct Options {
    std::filesystem::path root;  // holds standin.sqlite
    std::filesystem::path cert, key;
    int port = 0;  // 0: any free port
    std::uint64_t quota = QUOTA;
    std::function<std::int64_t()> now;  // seconds; the system clock when empty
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
