// The path scrubber on arbitrary folders and texts: after `clean` no listed
// folder text is left in the output, whatever its letter case.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/telemetry/sanitize.hpp"

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Up to three folders, then the text, split at NUL bytes.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::string_view parts[4];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t nul = all.find('\0', at);
        if (nul == std::string_view::npos) break;
        parts[i] = all.substr(at, nul - at);
        at = nul + 1;
    }
    parts[3] = all.substr(std::min(at, all.size()));
    // A folder spelt like a placeholder is found again in its own placeholder.
    for (int i = 0; i < 3; ++i)
        if (parts[i].find_first_of("<>") != std::string_view::npos) return 0;
    const auto folder = [&](int i) -> std::optional<std::filesystem::path> {
        if (parts[i].empty()) return std::nullopt;
        return std::filesystem::path(std::string(parts[i]));
    };
    const auto paths = telemetry::sanitize::Paths::make(folder(0), folder(1), folder(2), {});
    // A folder spelt inside a placeholder ("home", "e") is found in what replaced it.
    for (const auto& e : paths.entries())
        if (std::string_view("<home><qm><saves>").find(lower(e.path)) != std::string_view::npos) return 0;
    const std::string out = lower(paths.clean(parts[3]));
    for (const auto& e : paths.entries())
        if (out.find(lower(e.path)) != std::string::npos) std::abort();
    return 0;
}
