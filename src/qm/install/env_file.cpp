#include "qm/install/env_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "diag/log.hpp"
#include "qm/install/locate.hpp"
#include "qm/install/names.hpp"

namespace qm::install {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view MORVEK_PREFIX = "MORVEK_";

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<EnvPair> parse_env(std::string_view text) {
    std::vector<EnvPair> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view line = trim(text.substr(i, j - i));
        i = j + 1;
        if (line.starts_with("export ")) line.remove_prefix(7);
        if (line.empty() || line.front() == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key.empty()) continue;
        out.push_back({std::string(key), std::string(value)});
    }
    return out;
}

bool secret_name(std::string_view key) {
    std::string up(key);
    for (char& c : up)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    for (std::string_view w : {"TOKEN", "KEY", "SECRET", "PASSWORD", "PASS"})
        if (up.find(w) != std::string::npos) return true;
    return false;
}

namespace {

// Drops "user:password@" after every "scheme://".
std::string without_credentials(std::string_view v) {
    std::string out;
    size_t i = 0;
    while (true) {
        size_t s = v.find("://", i);
        if (s == std::string_view::npos) break;
        size_t auth = s + 3;
        size_t end = v.find_first_of("/?# \t\"'", auth);
        if (end == std::string_view::npos) end = v.size();
        size_t at = v.rfind('@', end == 0 ? 0 : end - 1);
        out.append(v.substr(i, auth - i));
        if (at != std::string_view::npos && at >= auth && at < end) {
            i = at + 1;
        } else {
            i = auth;
        }
    }
    out.append(v.substr(i));
    return out;
}

}  // namespace

std::string shown_value(std::string_view value) {
    std::string v = without_credentials(value);
    std::string out = "\"";
    for (unsigned char c : v) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

bool apply_env_file(const fs::path& file, bool morvek_only) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    const std::string text = lossy_utf8(ss.str());

    std::error_code ec;
    fs::path shown = fs::canonical(file, ec);
    if (ec) shown = file;
    diag::log(".env: " + shown.string());
    for (const auto& [key, value] : parse_env(text)) {
        const bool morvek = key.size() >= MORVEK_PREFIX.size() && key.starts_with(MORVEK_PREFIX);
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
        if (morvek && !secret_name(key))
            diag::log("  " + key + "=" + shown_value(value));
        else
            diag::log("  " + key + " set (value not logged)");
    }
    return true;
}

void read_env_files() {
    apply_env_file(".env", true);
    if (auto dir = exe_folder()) apply_env_file(*dir / ".env", false);
}

}  // namespace qm::install
