#include "services/hub/guards.hpp"

#include <array>
#include <cctype>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/digest/sha256.hpp"
#include "authoring/editor/files.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"
#include "services/update/download.hpp"
#include "services/update/net/transport.hpp"

namespace hub {

namespace fs = std::filesystem;

namespace {

// Below U+0020 or U+007F to U+009F, as bytes of UTF-8 (C1 controls are
// C2 80 to C2 9F).
bool has_control(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return true;
        if (c == 0xc2 && i + 1 < s.size()) {
            const auto n = static_cast<unsigned char>(s[i + 1]);
            if (n >= 0x80 && n <= 0x9f) return true;
        }
    }
    return false;
}

bool has_white_space(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (search::unicode::is_white_space(text::next_utf8(s, i))) return true;
    return false;
}

bool device_name(std::string_view name) {
    const std::string stem = [&] {
        std::string u(name.substr(0, name.find('.')));
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    }();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

bool safe_name(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.') return false;
    if (has_control(name)) return false;
    if (name.find_first_of("/\\<>:\"|?*") != std::string_view::npos) return false;
    return !device_name(name);
}

bool safe_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
            if (c != '-' && c != '_') return false;
    return true;
}

bool safe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // Control characters would reach the file system and the log unseen.
    if (has_control(path)) return false;
    size_t at = 0;
    while (true) {
        const size_t end = path.find('/', at);
        const std::string_view part =
            path.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (part.empty() || part == "..") return false;
        if (end == std::string_view::npos) return true;
        at = end + 1;
    }
}

bool safe_pieces(std::string_view name) {
    if (name.empty()) return false;
    size_t at = 0;
    while (true) {
        const size_t end = name.find('/', at);
        if (!safe_name(name.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)))
            return false;
        if (end == std::string_view::npos) return true;
        at = end + 1;
    }
}

bool safe_location(std::string_view location) {
    constexpr std::string_view https = "https://";
    if (location.starts_with(https))
        return location.size() > https.size() && location.find('\\') == std::string_view::npos &&
               !has_white_space(location);
    return safe_path(location);
}

base::Result<base::Unit, std::string> check_sum(const fs::path& file, std::uint64_t size, std::string_view sha256,
                                                std::string_view label) {
    std::error_code ec;
    const auto length = fs::file_size(file, ec);
    if (ec) return base::err(std::string(label) + ": " + ec.message());
    auto digest = digest::sha256_file(file);
    if (!digest) return base::err(std::string(label) + ": " + digest.error().message());
    if (length != size || *digest != text::ascii::lower(sha256))
        return base::err(std::string(label) + ": the file does not match the catalog");
    return base::Unit{};
}

base::Result<base::Unit, std::string> download_sized(std::string_view address, const fs::path& dest, std::uint64_t size,
                                                     std::string_view label) {
    auto d = update::download_one(address, dest, 900, size);
    if (d) return base::Unit{};
    if (d.error() != update::net::over_size(size)) return base::err(std::move(d).error());
    diag::log(diag::shown(label) + ": " + diag::shown(diag::redact(address)) + ": the download stopped, " + d.error() +
              " (the catalog's size)");
    return base::err(std::string(label) + ": the file does not match the catalog");
}

Installed read_installed(const fs::path& hub) {
    auto bytes = platform::read_file(hub / "installed.json");
    if (!bytes) return {};
    auto list = record::read<Installed>(*bytes);
    if (!list) return {};
    return std::move(*list);
}

base::Result<base::Unit, std::string> save_installed(const fs::path& hub, const Installed& list) {
    const fs::path file = hub / "installed.json";
    // A list that no longer reads is kept beside it rather than lost.
    if (auto old = platform::read_file(file); old && !record::read<Installed>(*old)) {
        if (auto kept = platform::keep_bad(file, *old); !kept)
            diag::log("hub: installed.json: the unreadable list is not kept: " + kept.error().text);
        else if (*kept) diag::log("hub: installed.json did not read; kept as " + kept->value().filename().string());
    }
    const std::string text = record::to_pretty(list);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto r = editor::files::write_atomically(file, {bytes, text.size()}); !r)
        return base::err("installed.json: " + r.error().text);
    return base::Unit{};
}

}  // namespace hub
