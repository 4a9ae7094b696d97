#include "formats/qm/install/dotenv.hpp"

#include <cstdlib>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/lab/flags.hpp"
#include "core/platform/env.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/stored/files.hpp"
#include "core/text/utf8.hpp"

namespace qm::install {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view MORVEK_PREFIX = "MORVEK_";

}  // namespace

std::vector<EnvPair> parse_env(std::string_view text) {
    // Editors on Windows start the file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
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
        // Only quotes around the whole value go; a "#" is part of it.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key.empty()) continue;
        out.push_back({std::string(key), std::string(value)});
    }
    return out;
}

bool read_before_dotenv(std::string_view key) {
    if (key == "MORVEK_LOG" || key == "MORVEK_CRASH_TEST" || key.starts_with("MORVEK_TRAILER_")) return true;
    for (std::string_view flag : lab::FLAG_VARIABLES)
        if (key == flag) return true;
    return false;
}

std::string home_expanded(const std::string& value) {
    if (value != "~" && !value.starts_with("~/")) return value;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return value;
    return std::string(home) + value.substr(1);
}

bool load_dotenv_file(const fs::path& file, bool morvek_only) {
    auto bytes = platform::read_file(file);
    if (!bytes) {
        // A missing file is the usual case; anything else is said.
        if (!bytes.error().not_found())
            diag::log(".env: " + diag::shown(file.string()) + " cannot be read (" +
                      (bytes.error().code == std::errc::is_a_directory ? std::string("it is a folder")
                                                                       : bytes.error().code.message()) +
                      "); its variables are not used");
        return false;
    }
    const std::string text = ::text::lossy_utf8(*bytes);

    std::error_code ec;
    fs::path shown = fs::canonical(file, ec);
    if (ec) shown = file;
    diag::log(".env: " + diag::cut(diag::redact(shown.string())));
    for (const auto& [raw_key, raw_value] : parse_env(text)) {
        // "~/Games" as a shell would read it.
        const std::string value = home_expanded(raw_value);
        const std::string key = diag::cut(raw_key, 128);
        const bool morvek = raw_key.starts_with(MORVEK_PREFIX);
        // A stray file in the working folder must not steer child processes
        // (PATH, LD_PRELOAD and the like).
        if (morvek_only && !morvek) {
            diag::log("  " + key + " ignored (only MORVEK_ variables are read from this file)");
            continue;
        }
        if (read_before_dotenv(raw_key)) {
            diag::log("  " + key + " ignored (it is read before this file; set it in the environment)");
            continue;
        }
        if (std::getenv(raw_key.c_str()) != nullptr) {
            diag::log("  " + key + " already set, the file's value is not used");
            continue;
        }
        if (raw_key.find('\0') != std::string::npos || value.find('\0') != std::string::npos ||
            ::setenv(raw_key.c_str(), value.c_str(), 0) != 0)
            continue;
        if (morvek) diag::log("  " + diag::shown_variable(raw_key, value));
        else diag::log("  " + key + std::string(diag::VALUE_NOT_LOGGED));
    }
    return true;
}

void load_dotenv() {
    // Neither file may steer the processes Morvek starts (LD_PRELOAD, PATH):
    // both take only MORVEK_ variables. Started in its own folder, the
    // program reads the one file twice; the second reading finds every
    // variable set.
    load_dotenv_file(".env", true);
    if (auto dir = exe_folder()) load_dotenv_file(*dir / ".env", true);
}

}  // namespace qm::install
