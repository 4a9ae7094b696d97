#include "diag/os.hpp"

#include <fstream>
#include <sstream>

namespace diag::platform {

std::optional<std::string> os_version_from(std::string_view text) {
    constexpr std::string_view KEY = "PRETTY_NAME=";
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (line.size() > KEY.size() && line.substr(0, KEY.size()) == KEY) {
            std::string_view name = line.substr(KEY.size());
            while (!name.empty() && name.front() == '"') name.remove_prefix(1);
            while (!name.empty() && name.back() == '"') name.remove_suffix(1);
            return std::string(name);
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return std::nullopt;
}

std::optional<std::string> os_version() {
    std::ifstream in("/etc/os-release", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return os_version_from(ss.str());
}

}  // namespace diag::platform
