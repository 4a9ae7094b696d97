// Stand-in for ui::snapshot: the window size, the series names and the picker's scene switches.
#include "ui/kit/snapshot/snapshot.hpp"

#include <atomic>
#include <charconv>
#include <string_view>

#include "core/platform/env.hpp"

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

bool is_one(const char* name) {
    const auto v = platform::env_text(name);
    return v && *v == "1";
}

// Each scene acts once a run: the first caller takes it.
std::atomic<bool> BASE_TAKEN{false}, LANG_TAKEN{false}, MOD_TAKEN{false};

}  // namespace

uint8_t base_maps_scene() {
    if (BASE_TAKEN.exchange(true)) return 2;
    const auto v = platform::env_text("MORVEK_SCENE_BASE_MAPS");
    if (v && *v == "open") return 1;
    if (v && *v == "end") return 0;
    return 2;
}

bool card_scene() { return is_one("MORVEK_SCENE_CARD"); }

bool script_sample() { return is_one("MORVEK_SCENE_SCRIPT_SAMPLE"); }

bool open_lang_list() { return !LANG_TAKEN.load() && is_one("MORVEK_SCENE_LANG_LIST") && !LANG_TAKEN.exchange(true); }

bool open_mod_list() { return !MOD_TAKEN.load() && is_one("MORVEK_SCENE_MOD_LIST") && !MOD_TAKEN.exchange(true); }

void rearm_scenes() {
    BASE_TAKEN = false;
    LANG_TAKEN = false;
    MOD_TAKEN = false;
}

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
