#include "core/diag/os.hpp"

#include "core/platform/read_file.hpp"

namespace diag::os {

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
    auto text = ::platform::read_file("/etc/os-release");
    if (!text) return std::nullopt;
    return os_version_from(*text);
}

}  // namespace diag::os
