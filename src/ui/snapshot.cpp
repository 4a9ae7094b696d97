// Stand-in for ui::snapshot: only the window size is read and the series named.
#include "ui/snapshot.hpp"

#include <charconv>
#include <string_view>

#include "platform/env.hpp"

namespace ui::snapshot {

namespace {

std::optional<int32_t> number(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::pair<int32_t, int32_t>> size() {
    auto text = platform::env_text("MORVEK_SIZE");
    if (!text) return std::nullopt;
    std::string_view s(*text);
    auto x = s.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = number(s.substr(0, x));
    auto h = number(s.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

std::filesystem::path series_path(const std::filesystem::path& snapshot, uint64_t k) {
    std::filesystem::path p = snapshot;
    p.replace_filename(snapshot.stem().string() + "-" + std::to_string(k) + snapshot.extension().string());
    return p;
}

}  // namespace ui::snapshot
