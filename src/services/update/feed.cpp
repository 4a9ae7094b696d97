#include "services/update/feed.hpp"

#include <algorithm>
#include <filesystem>

#include "core/diag/log.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/folders.hpp"
#include "core/record/record.hpp"
#include "services/update/fetch.hpp"

namespace update {

namespace {

struct ApiAsset {
    std::string name;
    std::string browser_download_url;
    std::optional<std::string> archive;
    std::optional<std::string> member;
};
inline const auto& describe(record::Of<ApiAsset>) {
    using record::field;
    static const auto d = record::fields<ApiAsset>("ApiAsset", field("name", &ApiAsset::name),
                                                   field("browser_download_url", &ApiAsset::browser_download_url),
                                                   field("archive", &ApiAsset::archive),
                                                   field("member", &ApiAsset::member))
                              .object_only();
    return d;
}

struct ApiRelease {
    std::string tag_name;
    std::string html_url;
    bool draft = false;
    bool prerelease = false;
    std::optional<std::string> body;
    std::vector<ApiAsset> assets;
};
inline const auto& describe(record::Of<ApiRelease>) {
    using record::field;
    static const auto d = record::fields<ApiRelease>(
                              "ApiRelease", field("tag_name", &ApiRelease::tag_name),
                              field("html_url", &ApiRelease::html_url), field("draft", &ApiRelease::draft).or_default(),
                              field("prerelease", &ApiRelease::prerelease).or_default(),
                              field("body", &ApiRelease::body), field("assets", &ApiRelease::assets).or_default())
                              .object_only();
    return d;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string cleaned(std::string_view s) {
    std::string out(s);
    for (std::size_t at; (at = out.find("**")) != std::string::npos;) out.erase(at, 2);
    std::erase(out, '`');
    return std::string(trim(out));
}

const ApiAsset* named(const std::vector<ApiAsset>& assets, std::string_view name) {
    for (const auto& a : assets)
        if (a.name == name) return &a;
    return nullptr;
}

std::optional<std::filesystem::path> stored_copy() {
    if (auto dir = platform::cache_dir()) return *dir / "update-feed.json";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> versioned_asset(std::string_view plain, const Version& v) {
    const std::string t = v.text();
    if (plain == "morvek") return "morvek-" + t + "-linux";
    if (plain == "Morvek.exe") return "Morvek-" + t + ".exe";
    if (plain == "morvek-macos") return "morvek-" + t + "-macos";
    if (plain == "morvek.apk") return "morvek-" + t + ".apk";
    if (plain == "morvek.ipa") return "morvek-" + t + ".ipa";
    return std::nullopt;
}

std::vector<Note> parse_notes(std::string_view markdown) {
    std::vector<Note> out;
    std::optional<Note> pending;
    auto close = [&] {
        if (pending) out.push_back(std::move(*pending));
        pending.reset();
    };
    std::size_t pos = 0;
    while (pos <= markdown.size()) {
        std::size_t end = markdown.find('\n', pos);
        if (end == std::string_view::npos) end = markdown.size();
        std::string_view line = markdown.substr(pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim(line);
        if (line.starts_with("## ")) break;
        if (line.starts_with("### ")) {
            close();
            out.push_back(Note{Note::Heading, {}, cleaned(line.substr(4))});
        } else if (line.empty()) {
            close();
        } else if (line.starts_with("- ") || line.starts_with("* ")) {
            close();
            pending = Note{Note::Bullet, {}, cleaned(line.substr(2))};
        } else if (pending) {
            pending->text += " " + cleaned(line);
        } else {
            pending = Note{Note::Text, {}, cleaned(line)};
        }
        if (end == markdown.size()) break;
    }
    close();
    return out;
}

base::Result<Found, std::string> parse_releases(std::string_view feed, const Version& current, std::string_view asset) {
    auto all = record::read<std::vector<ApiRelease>>(feed);
    if (!all) return base::err("reply: " + all.error().text());
    struct Kept {
        Version version;
        const ApiRelease* release;
    };
    std::vector<Kept> kept;
    for (const auto& r : *all) {
        if (r.draft || r.prerelease) continue;
        auto v = Version::parse(r.tag_name);
        if (v && *v > current) kept.push_back({*v, &r});
    }
    if (kept.empty()) return Found{};
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.version > b.version; });
    const ApiRelease& newest = *kept.front().release;
    Release out;
    out.version = kept.front().version;
    out.page = newest.html_url;
    const ApiAsset* file = nullptr;
    if (auto v = versioned_asset(asset, out.version)) file = named(newest.assets, *v);
    if (!file) file = named(newest.assets, asset);
    if (!file) {
        for (const auto& a : newest.assets)
            if (a.archive == "zip" && a.member && *a.member == asset) {
                file = &a;
                out.member = std::string(asset);
                break;
            }
    }
    if (!file) return base::err(newest.tag_name + " has no " + std::string(asset));
    out.asset_name = file->name;
    out.asset_address = file->browser_download_url;
    const ApiAsset* sums = named(newest.assets, "SHA256SUMS");
    if (!sums) sums = named(newest.assets, "SHA256SUMS.txt");
    if (!sums) return base::err(newest.tag_name + " has no SHA256SUMS");
    out.checksums = sums->browser_download_url;
    for (const auto& k : kept) {
        out.notes.push_back(Note{Note::Version, k.version, {}});
        if (k.release->body) {
            auto notes = parse_notes(*k.release->body);
            out.notes.insert(out.notes.end(), notes.begin(), notes.end());
        }
    }
    return Found{std::move(out)};
}

base::Result<Found, std::string> feed_from(const std::vector<std::string>& addresses, std::string_view asset,
                                           const Version& current) {
    std::string last = "no address";
    const auto copy = stored_copy();
    for (std::string_view a : mirror::order(addresses)) {
        const std::string address(a);
        auto body = fetch_cached(address, 20, copy,
                                 [&](std::string_view b) { return bool(parse_releases(b, current, asset)); });
        if (body) {
            auto found = parse_releases(*body, current, asset);
            if (found) {
                diag::log("update feed: from " + address);
                return found;
            }
            last = found.error();
        } else {
            last = body.error();
        }
        diag::log("update feed: " + address + ": " + last);
    }
    return base::err(std::move(last));
}

}  // namespace update
