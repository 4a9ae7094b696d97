#include "ui/kit/input/snapshot/snapshot.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "core/platform/env.hpp"

namespace ui::snapshot {

namespace {

bool is_one(const char* name) {
    const auto v = platform::env_text(name);
    return v && *v == "1";
}

// Takes a once-a-run scene: true on the first call that finds it due.
bool take(const local::Local<bool>& shown) { return !std::exchange(shown.slot(), true); }

}  // namespace

uint8_t base_maps_scene() {
    const auto v = platform::env_text("MORVEK_SCENE_BASE_MAPS");
    if (!v || !take(BASE_MAPS_SHOWN)) return 2;
    if (*v == "open") return 1;
    if (*v == "end") return 0;
    return 2;
}

bool card_scene() { return is_one("MORVEK_SCENE_CARD"); }

bool open_lang_list() { return is_one("MORVEK_SCENE_LANG_LIST") && take(LANG_LIST_OPENED); }

bool open_mod_list() { return is_one("MORVEK_SCENE_MOD_LIST") && take(MOD_LIST_OPENED); }

bool open_language_list() { return is_one("MORVEK_SCENE_LANGUAGE") && take(LANGUAGE_OPENED); }

base::Result<std::pair<int32_t, int32_t>, PairSide> parse_signed_pair(std::string_view s, char sep) {
    const size_t at = s.find(sep);
    const auto a = parse_signed(s.substr(0, at));
    if (!a) return base::err(PairSide::First);
    const auto b = at == std::string_view::npos ? std::nullopt : parse_signed(s.substr(at + 1));
    if (!b) return base::err(PairSide::Second);
    return std::make_pair(*a, *b);
}

std::optional<std::pair<int32_t, int32_t>> parse_size(std::string_view s) {
    auto wh = parse_signed_pair(s, 'x');
    if (!wh) return std::nullopt;
    return wh.value();
}

std::optional<std::pair<int32_t, int32_t>> size() {
    auto text = platform::env_text("MORVEK_SIZE");
    return text ? parse_size(*text) : std::nullopt;
}

std::optional<mapped::Point> parse_point(std::string_view s) {
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = platform::parse_float(platform::trim(s.substr(0, comma)));
    auto y = platform::parse_float(platform::trim(s.substr(comma + 1)));
    if (!x || !y) return std::nullopt;
    return mapped::Point{*x, *y};
}

std::optional<mapped::Point> pointer() {
    auto text = platform::env_text("MORVEK_MOUSE");
    return text ? parse_point(*text) : std::nullopt;
}

std::filesystem::path series_path(const std::filesystem::path& snapshot, uint64_t k) {
    char number[32];
    std::snprintf(number, sizeof number, "-%03llu", static_cast<unsigned long long>(k));
    const std::string name = snapshot.filename().string();
    const size_t dot = name.rfind('.');
    std::filesystem::path p = snapshot;
    p.replace_filename(dot == std::string::npos ? name + number : name.substr(0, dot) + number + name.substr(dot));
    return p;
}

rules::content::ExperimentalRules parse_experimental(std::string_view text) {
    using R = rules::content::ExperimentalRules;
#define MORVEK_RULE_MEMBER(name, title, group, place, form, bit) &R::name,
    static constexpr bool R::*MEMBERS[] = {MORVEK_RULE_SWITCHES(MORVEK_RULE_MEMBER)};
#undef MORVEK_RULE_MEMBER
    static_assert(std::size(MEMBERS) == EXPERIMENTAL_WORDS.size());
    R out;
    std::vector<std::string_view> words = split(text, ',');
    for (std::string_view& w : words) w = platform::trim(w);
    for (size_t i = 0; i < EXPERIMENTAL_WORDS.size(); ++i)
        out.*MEMBERS[i] = std::find(words.begin(), words.end(), EXPERIMENTAL_WORDS[i]) != words.end();
    return out;
}

std::optional<PackView> parse_pack_view(std::string_view text) {
    static constexpr std::string_view GROUPS[] = {"all",   "weapons", "armour",  "helms", "shields",
                                                  "rings", "amulets", "potions", "other"};
    static constexpr std::string_view ORDERS[] = {"shown", "name-up", "name-down", "price-down", "price-up"};
    const size_t comma = text.find(',');
    const std::string_view group = platform::trim(text.substr(0, comma));
    const std::string_view order = comma == std::string_view::npos ? "shown" : platform::trim(text.substr(comma + 1));
    const auto at = [](auto& table, std::string_view w) -> std::optional<uint8_t> {
        for (size_t i = 0; i < std::size(table); ++i)
            if (table[i] == w) return uint8_t(i);
        return std::nullopt;
    };
    auto g = at(GROUPS, group);
    auto o = at(ORDERS, order);
    if (!g || !o) return std::nullopt;
    return PackView{*g, *o};
}

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    for (size_t at = 0;;) {
        const size_t end = text.find(sep, at);
        out.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return out;
        at = end + 1;
    }
}

std::vector<std::string_view> scene_words(std::string_view name) { return split(name, ':'); }

std::optional<int32_t> parse_signed(std::string_view s) {
    s = platform::trim(s);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace ui::snapshot
