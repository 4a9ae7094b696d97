#include "qm/install/dotenv.hpp"

#include <cstdlib>

#include "diag/log.hpp"
#include "diag/secret.hpp"
#include "platform/env.hpp"
#include "platform/read_file.hpp"
#include "qm/install/locate.hpp"
#include "qm/stored/files.hpp"
#include "text/utf8.hpp"

namespace qm::install {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view MORVEK_PREFIX = "MORVEK_";

}  // namespace

std::vector<EnvPair> parse_env(std::string_view text) {
    std::vector<EnvPair> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view line = platform::trim(text.substr(i, j - i));
        i = j + 1;
        if (line.starts_with("export ")) line.remove_prefix(7);
        if (line.empty() || line.front() == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = platform::trim(line.substr(0, eq));
        std::string_view value = platform::trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key.empty()) continue;
        out.push_back({std::string(key), std::string(value)});
    }
    return out;
}

std::string shown_value(std::string_view value) { return diag::escaped(diag::without_credentials(value)); }

bool load_dotenv_file(const fs::path& file, bool morvek_only) {
    auto bytes = platform::read_file(file);
    if (!bytes) return false;
    const std::string text = ::text::lossy_utf8(*bytes);

    std::error_code ec;
    fs::path shown = fs::canonical(file, ec);
    if (ec) shown = file;
    diag::log(".env: " + shown.string());
    for (const auto& [key, value] : parse_env(text)) {
        const bool morvek = key.starts_with(MORVEK_PREFIX);
        // A stray file in the working folder must not steer child processes
        // (PATH, LD_PRELOAD and the like).
        if (morvek_only && !morvek) {
            diag::log("  " + key + " ignored (only MORVEK_ variables are read from this file)");
            continue;
        }
        if (std::getenv(key.c_str()) != nullptr) {
            diag::log("  " + key + " already set, the file's value is not used");
            continue;
        }
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos ||
            ::setenv(key.c_str(), value.c_str(), 0) != 0)
            continue;
        if (morvek && !diag::is_secret_name(key))
            diag::log("  " + key + "=" + shown_value(value));
        else
            diag::log("  " + key + std::string(diag::VALUE_NOT_LOGGED));
    }
    return true;
}

void load_dotenv() {
    load_dotenv_file(".env", true);
    // Started in its own folder, the program's file is the working folder's
    // one: read once, under the working folder's stricter rule.
    std::error_code ec;
    if (auto dir = exe_folder(); dir && !fs::equivalent(".env", *dir / ".env", ec))
        load_dotenv_file(*dir / ".env", false);
}

}  // namespace qm::install
