// Stand-in for hub: see installed_standin.hpp; the hub's catalog and installs replace it.
#include "hub/installed_standin.hpp"

#include <mutex>
#include <tuple>

#include "platform/read_file.hpp"

namespace hub {

namespace {

std::mutex& calls_lock() {
    static std::mutex m;
    return m;
}
std::vector<std::tuple<std::filesystem::path, std::string, bool>>& calls() {
    static std::vector<std::tuple<std::filesystem::path, std::string, bool>> c;
    return c;
}

}  // namespace

Installed read_installed(const std::filesystem::path& hub) {
    auto bytes = platform::read_file(hub / "installed.json");
    if (!bytes) return {};
    auto list = record::read<Installed>(*bytes);
    return list ? std::move(list).value() : Installed{};
}

std::optional<Catalog> Hub::cached_catalog() const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / "catalog.json", ec)) return std::nullopt;
    return Catalog{};
}

base::Result<std::vector<std::string>, std::string> Hub::install(const Catalog&, std::string_view id,
                                                                  bool russian) const {
    std::lock_guard lock(calls_lock());
    calls().emplace_back(dir, std::string(id), russian);
    return std::vector<std::string>{std::string(id)};
}

std::vector<std::tuple<std::filesystem::path, std::string, bool>> install_calls() {
    std::lock_guard lock(calls_lock());
    return calls();
}

}  // namespace hub
