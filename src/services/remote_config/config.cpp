#include "services/remote_config/config.hpp"

#include <charconv>
#include <cstdlib>
#include <mutex>

#include "services/cloud/http.hpp"
#include "core/diag/log.hpp"
#include "services/hub/guards.hpp"
#include "services/mirror/host.hpp"
#include "services/mirror/identity.hpp"
#include "core/record/record.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"

namespace remote_config {

namespace {

// The document as written; absent and null read as none.
struct RawGame {
    std::optional<std::vector<std::string>> links;
    std::uint64_t size = 0;
    std::string sha256;
    std::string name;
};
inline const auto& describe(record::Of<RawGame>) {
    using record::field;
    static const auto d = record::fields<RawGame>("RawGame", field("links", &RawGame::links),
                                                  field("size", &RawGame::size), field("sha256", &RawGame::sha256),
                                                  field("name", &RawGame::name))
                              .object_only();
    return d;
}

struct RawHoliday {
    std::optional<bool> on;
    std::optional<std::string> from;
    std::optional<std::string> to;
};
inline const auto& describe(record::Of<RawHoliday>) {
    using record::field;
    static const auto d = record::fields<RawHoliday>("RawHoliday", field("on", &RawHoliday::on),
                                                     field("from", &RawHoliday::from), field("to", &RawHoliday::to))
                              .object_only();
    return d;
}

struct Raw {
    std::uint32_t schema = 0;
    std::optional<std::vector<std::string>> update_feed;
    std::optional<std::vector<std::string>> hub;
    std::optional<RawGame> game;
    std::optional<std::vector<std::string>> api;
    std::optional<bool> telemetry;
    std::optional<bool> cloud;
    std::optional<std::uint32_t> cloud_saves_per_device;
    std::optional<RawHoliday> holiday;
};
inline const auto& describe(record::Of<Raw>) {
    using record::field;
    static const auto d = record::fields<Raw>("Raw", field("schema", &Raw::schema),
                                              field("update_feed", &Raw::update_feed), field("hub", &Raw::hub),
                                              field("game", &Raw::game), field("api", &Raw::api),
                                              field("telemetry", &Raw::telemetry), field("cloud", &Raw::cloud),
                                              field("cloud_saves_per_device", &Raw::cloud_saves_per_device),
                                              field("holiday", &Raw::holiday))
                              .object_only();
    return d;
}

std::string in_quotes(std::string_view s) {
    std::string out;
    record::append_string(out, s);
    return out;
}

// Only the own server may receive the services' requests (and with them
// account keys).
bool allowed_api_host(std::string_view address) {
    const mirror::Identity& id = mirror::identity();
    return id.configured() && text::ascii::lower(mirror::host_of(address)) == text::ascii::lower(id.own_host);
}

// The entries that pass, each dropped one logged.
std::vector<std::string> filtered(std::string_view key, const std::vector<std::string>& list, bool api = false) {
    std::vector<std::string> kept;
    for (const auto& a : list) {
        if (!good_address(a)) {
            diag::log("remote config: " + std::string(key) + ": " + in_quotes(a) +
                      " is dropped (not an https address)");
        } else if (api && !allowed_api_host(a)) {
            diag::log("remote config: " + std::string(key) + ": " + in_quotes(a) + " is dropped (not an allowed host)");
        } else {
            kept.push_back(a);
        }
    }
    return kept;
}

void take_list(std::string_view key, const std::optional<std::vector<std::string>>& raw, std::vector<std::string>& into,
               bool api = false) {
    if (!raw) return;
    auto kept = filtered(key, *raw, api);
    if (!kept.empty()) into = std::move(kept);
}

bool hex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

base::Result<Game, std::string> checked_game(const RawGame& g) {
    if (g.name.empty() || g.name.find('/') != std::string::npos || !hub::safe_name(g.name))
        return base::err("bad file name " + in_quotes(g.name));
    if (!hex64(g.sha256)) return base::err(std::string("the SHA-256 is not 64 hex digits"));
    if (g.size < 1 || g.size > (256u << 20)) return base::err("bad size " + std::to_string(g.size));
    auto links = filtered("game", g.links.value_or(std::vector<std::string>{}));
    if (links.empty()) return base::err(std::string("no https address"));
    return Game{std::move(links), g.size, text::ascii::lower(g.sha256), g.name};
}

bool after(const Date& a, const Date& b) {
    if (a.year != b.year) return a.year > b.year;
    if (a.month != b.month) return a.month > b.month;
    return a.day > b.day;
}

bool white_space(char32_t c) { return text::is_white_space(c); }

std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && white_space(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && white_space(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

template <class T>
std::optional<T> decimal(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty() || (s.front() == '-' && !std::is_signed_v<T>)) return std::nullopt;
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::mutex LOCK;
std::optional<Config> INSTALLED;

}  // namespace

base::Result<Config, std::string> Config::parse(std::string_view document) {
    const std::size_t first = document.find_first_not_of("\t\n\r ");
    if (first != std::string_view::npos && document[first] == '<')
        return base::err(std::string("a web page, not the config"));
    // JSON text has no byte-order mark; the reader would pass over one.
    if (document.starts_with("\xEF\xBB\xBF"))
        return base::err(std::string("not a config: a byte-order mark at line 1 column 1"));
    auto raw = record::read<Raw>(document);
    if (!raw) return base::err("not a config: " + raw.error().text());
    if (raw->schema != 1) return base::err("schema " + std::to_string(raw->schema) + " (this Morvek reads schema 1)");

    Config c = builtin();
    take_list("update_feed", raw->update_feed, c.update_feed);
    take_list("hub", raw->hub, c.hub);
    if (raw->game) {
        if (auto g = checked_game(*raw->game)) c.game = std::move(*g);
        else diag::log("remote config: game: " + g.error() + "; the built-in game is used");
    }
    take_list("api", raw->api, c.api, true);
    if (auto n = raw->cloud_saves_per_device) {
        c.cloud_saves_per_device = *n < 1 ? 1 : *n > 100 ? 100 : *n;
        if (*n != c.cloud_saves_per_device)
            diag::log("remote config: cloud_saves_per_device " + std::to_string(*n) +
                      " is out of 1..=100; it is clamped");
    }
    if (const auto& h = raw->holiday) {
        c.holiday_on = h->on.value_or(true);
        if (h->from && h->to) {
            const auto from = parse_date(*h->from), to = parse_date(*h->to);
            if (from && to && !after(*from, *to)) c.holiday_window = std::pair{*from, *to};
            else
                diag::log("remote config: holiday window " + in_quotes(*h->from) + ".." + in_quotes(*h->to) +
                          " is not two dates in order; the built-in season is used");
        }
    }
    c.telemetry = raw->telemetry.value_or(false);
    c.cloud = raw->cloud.value_or(false);
    return c;
}

Config Config::builtin() {
    const mirror::Identity& id = mirror::identity();
    Config c;
    // A build without the project's account names no address at all.
    if (!id.configured()) return c;
    const std::string site = "https://" + id.site_host + "/" + id.account;
    c.update_feed = {id.own_base() + "/pages/morvek-community/releases.json",
                     "https://" + id.api_host + "/repos/" + id.account + "/morvek/releases?per_page=30"};
    c.hub = {id.own_base() + "/" + id.account + "/morvek-community/releases/latest/download",
             site + "/morvek-community/releases/latest/download"};
    c.game.links = id.game.addresses;
    for (const auto& a : id.game.addresses)
        if (auto own = mirror::own_copy(a, id)) c.game.links.push_back(*own);
    c.game.size = id.game.size;
    c.game.sha256 = id.game.sha256;
    c.game.name = id.game.name;
    c.api = {"https://" + id.own_host + "/api"};
    // The developer services answer no configuration of their own: with
    // them the built-in one allows the cloud, so a developer's run syncs.
    c.cloud = cloud::http::developer_services();
    return c;
}

std::vector<std::string> config_addresses() {
    const mirror::Identity& id = mirror::identity();
    if (!id.configured()) return {};
    return {id.own_base() + "/pages/morvek/config.json", "https://" + id.pages_host() + "/morvek/config.json"};
}

bool good_address(std::string_view s) {
    if (!s.starts_with("https://") || s.size() == 8) return false;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '\0') return false;  // next_utf8 reads it as a character too, but say it plainly
        const char32_t c = text::next_utf8(s, i);
        if (c < 32 || (c >= 127 && c <= 159) || c == '\\' || white_space(c)) return false;
    }
    return true;
}

std::optional<Date> parse_date(std::string_view text) {
    const std::string_view s = trim(text);
    const std::size_t a = s.find('-');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = s.find('-', a + 1);
    if (b == std::string_view::npos || s.find('-', b + 1) != std::string_view::npos) return std::nullopt;
    const auto y = decimal<std::int64_t>(s.substr(0, a));
    const auto m = decimal<std::uint32_t>(s.substr(a + 1, b - a - 1));
    const auto d = decimal<std::uint32_t>(s.substr(b + 1));
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
    return Date{*y, *m, *d};
}

Config current() {
    {
        std::lock_guard g(LOCK);
        if (INSTALLED) return *INSTALLED;
    }
    return Config::builtin();
}

void set_current(Config config) {
    std::lock_guard g(LOCK);
    INSTALLED = std::move(config);
}

std::vector<std::string> update_feed() { return current().update_feed; }
std::vector<std::string> hub() { return current().hub; }
std::vector<std::string> api() { return current().api; }
Game game_info() { return current().game; }
bool telemetry_allowed() { return current().telemetry; }
std::uint32_t cloud_saves_per_device() { return current().cloud_saves_per_device; }

bool cloud_allowed() {
    if (std::getenv("MORVEK_SCENE_CLOUD_ALLOWED")) {
        static std::once_flag told;
        std::call_once(told, [] { diag::log("remote config: cloud allowed by MORVEK_SCENE_CLOUD_ALLOWED"); });
        return true;
    }
    return current().cloud;
}

}  // namespace remote_config
