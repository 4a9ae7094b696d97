#include "services/remote_config/fetch.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "services/mirror/identity.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "services/update/fetch.hpp"

namespace remote_config {

namespace {

constexpr std::uint32_t TIME_LIMIT = 20;

std::optional<std::filesystem::path> cache_file() {
    auto dir = platform::cache_dir();
    if (!dir) return std::nullopt;
    return *dir / "remote-config.json";
}

std::optional<std::string> read_cache() {
    auto path = cache_file();
    if (!path) return std::nullopt;
    auto bytes = platform::read_file(*path);
    if (!bytes) return std::nullopt;
    return std::string(*bytes);
}

}  // namespace

Pick pick_from(const base::Result<Fetched, std::string>& fetched, const std::optional<std::string>& cached) {
    if (fetched) return Pick{fetched->config, "fresh from " + fetched->address, fetched->bytes, fetched->address};
    if (cached)
        if (auto c = Config::parse(*cached))
            return Pick{std::move(*c), "cached (no fresh config: " + fetched.error() + ")", {}, {}};
    return Pick{Config::builtin(), "built-in (no config: " + fetched.error() + ")", {}, {}};
}

Pick resolve(const std::vector<std::string>& addresses, const std::optional<std::string>& cached) {
    std::string last = "no address";
    for (std::string_view a : mirror::order(addresses)) {
        const std::string address(a);
        auto body = update::fetch(address, TIME_LIMIT);
        std::string error;
        if (body) {
            auto c = Config::parse(*body);
            if (c) {
                diag::log("remote config: from " + address);
                return pick_from(Fetched{address, std::move(*c), std::move(*body)}, cached);
            }
            error = c.error();
        } else {
            error = body.error();
        }
        diag::log("remote config: " + address + ": " + error);
        last = std::move(error);
    }
    return pick_from(base::err(std::move(last)), cached);
}

void install(const Pick& pick) {
    diag::log("remote config: using the " + pick.label);
    set_current(pick.config);
}

void write_cache(std::string_view bytes) {
    auto path = cache_file();
    if (!path) return;
    std::error_code ec;
    std::filesystem::create_directories(path->parent_path(), ec);
    if (ec) {
        diag::log("remote config: the cache is not written: " + ec.message());
        return;
    }
    // Through "remote-config.json.part"; the atomic replace removes it when it fails.
    if (auto w = platform::replace_file(*path, bytes, 0666, platform::TempName::exact("remote-config.json.part")); !w)
        diag::log("remote config: the cache is not written: " + w.error().text);
}

void start() {
    mirror::remove_old_pref();
    // Without the project's account there is nothing to fetch, and a
    // cached configuration of another build would name its addresses.
    if (!mirror::project_configured()) return;
    std::optional<std::string> cached = read_cache();
    if (cached)
        if (auto c = Config::parse(*cached)) install(Pick{std::move(*c), "cached config (the last start's)", {}, {}});
    // Scripted, captured and scene runs repeat exactly and stay off the network.
    if (std::getenv("MORVEK_RUN_SCRIPT") || std::getenv("MORVEK_SNAPSHOT") || std::getenv("MORVEK_SCENE")) {
        diag::log("remote config: no fetch in a scripted or captured run");
        return;
    }
    try {
        diag::spawn("remote config", [cached = std::move(cached)] {
            Pick pick = resolve(config_addresses(), cached);
            if (pick.fresh) write_cache(*pick.fresh);
            install(pick);
        }).detach();
    } catch (const std::system_error& e) {
        diag::log(std::string("remote config: the fetch does not start: ") + e.what());
    }
}

}  // namespace remote_config
