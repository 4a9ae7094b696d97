#include "qm/install/dotenv.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "diag/log.hpp"
#include "diag/secret.hpp"
#include "platform/env.hpp"
#include "platform/folders.hpp"

namespace qm::install {

namespace {

std::optional<std::filesystem::path> dotenv_path() {
    const char* dir = std::getenv("MORVEK_CONFIG_DIR");
    if (dir && *dir) return std::filesystem::path(dir) / ".env";
    if (auto app = platform::app_dir()) return *app / ".env";
    return std::nullopt;
}

std::string_view unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

}  // namespace

bool load_dotenv_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::string report = ".env: " + path.string();
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        line = platform::trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.substr(0, 7) == "export ") line = platform::trim(line.substr(7));
        auto eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        std::string name(platform::trim(line.substr(0, eq)));
        std::string value(unquoted(platform::trim(line.substr(eq + 1))));
        report += "\n  " + name;
        if (std::getenv(name.c_str())) {
            report += " already set, the file's value is not used";
            continue;
        }
        ::setenv(name.c_str(), value.c_str(), 0);
        if (diag::is_secret_name(name)) {
            report += diag::VALUE_NOT_LOGGED;
        } else {
            report += "=" + diag::without_credentials(value);
        }
    }
    diag::log(report);
    return true;
}

void load_dotenv() {
    if (auto path = dotenv_path()) load_dotenv_file(*path);
}

}  // namespace qm::install
