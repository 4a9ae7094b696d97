#include "services/hub/hub.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "core/archive/archive.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "authoring/editor/files.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mock.hpp"
#include "services/mirror/host.hpp"
#include "services/mirror/identity.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/read_file.hpp"
#include "core/record/record.hpp"
#include "services/update/net/transport.hpp"
#include "services/remote_config/config.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "services/update/download.hpp"
#include "services/update/fetch.hpp"
#include "core/platform/env.hpp"

namespace hub {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view HTTPS = "https://";
bool full_address(std::string_view s) { return s.size() > HTTPS.size() && s.starts_with(HTTPS); }

// An address as log lines and messages show it.
std::string shown(std::string_view address) { return diag::redact(address); }

// A file of a local hub folder read as a download is: at most `cap` bytes,
// whatever lies there.
base::Result<std::string, std::string> read_capped(const fs::path& file, const std::string& name, std::uint64_t cap) {
    platform::Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return base::err(name + ": " + platform::sys_error(file).text);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return base::err(name + ": " + platform::sys_error(file).text);
    const std::uint64_t size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    if (size > cap) return base::err(name + ": " + update::net::over_size(cap));
    // One byte past the size tells a file that grew meanwhile.
    auto bytes = platform::read_at(fd.get(), 0, size_t(size) + 1, file);
    if (!bytes) return base::err(name + ": " + bytes.error().text);
    if (bytes->size() > cap) return base::err(name + ": " + update::net::over_size(cap));
    return std::move(*bytes);
}

std::string strip_slashes_end(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// The configuration's addresses, those held back now last.
std::vector<std::string> ordered_mirrors() {
    std::vector<std::string> ready, paused;
    for (std::string& a : remote_config::hub()) (mirror::held_back(a) ? paused : ready).push_back(std::move(a));
    ready.insert(ready.end(), std::make_move_iterator(paused.begin()), std::make_move_iterator(paused.end()));
    return ready;
}

constexpr std::string_view LATEST = "/releases/latest/download";

bool latest_on_own(std::string_view address) {
    return mirror::Host::of(address) == mirror::Host::Own && address.size() >= LATEST.size() &&
           address.ends_with(LATEST);
}

fs::path cache_file(const fs::path& hub) { return hub / "cache" / "index.json"; }

}  // namespace

Source Source::from_env() {
    const char* snap = std::getenv("MORVEK_SNAPSHOT");
    std::optional<std::string_view> setting;
    if (const char* v = std::getenv("MORVEK_HUB"); v && text::is_utf8(v)) setting = v;
    else if (v) platform::refuse_env("hub", "MORVEK_HUB", "is not UTF-8 text; using the hub's mirrors");
    // An empty value, or an address that is not https, names no hub.
    if (setting) {
        const std::string_view t = search::unicode::trim(*setting);
        if (t.empty() || (t.find("://") != std::string_view::npos && !full_address(t))) {
            platform::refuse_env("hub", "MORVEK_HUB",
                                 "is not mock, an https address or a folder; using the hub's mirrors");
            setting.reset();
        }
    }
    return from_setting(setting, snap != nullptr);
}

Source Source::from_setting(std::optional<std::string_view> setting, bool snapshot) {
    if (setting) {
        const std::string_view t = search::unicode::trim(*setting);
        if (!t.empty()) {
            if (t == "mock") return {Mock{}};
            if (full_address(t)) return {Address{strip_slashes_end(std::string(t))}};
            return {Folder{fs::path(std::string(t))}};
        }
    }
    return snapshot ? Source{Mock{}} : Source{Mirrors{}};
}

std::string Source::label() const {
    if (const auto* a = std::get_if<Address>(&is)) return shown(a->address);
    if (std::holds_alternative<Mirrors>(is)) return shown(mirrors_primary());
    if (const auto* f = std::get_if<Folder>(&is)) return f->folder.string();
    return "mock";
}

std::optional<std::string> Source::cache_key() const {
    if (const auto* a = std::get_if<Address>(&is)) return a->address;
    if (std::holds_alternative<Mirrors>(is)) return std::string("mirrors");
    return std::nullopt;
}

std::string resolve(std::string_view base, std::string_view path) {
    if (full_address(path)) return std::string(path);
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(base) + "/" + std::string(path);
}

void rebase(Catalog& c, std::string_view base) {
    const auto re = [&](std::string& s) { s = resolve(base, s); };
    for (Entry& e : c.entries) {
        for (FileRef& f : e.files) re(f.path);
        if (e.preview) re(e.preview->path);
        if (e.picture) re(e.picture->path);
    }
    if (c.game) re(c.game->url);
    if (c.ad) re(c.ad->image);
    if (c.holiday) {
        re(c.holiday->music);
        if (c.holiday->hover) re(c.holiday->hover->path);
        if (c.holiday->sleigh)
            for (HolidayFile& f : *c.holiday->sleigh) re(f.path);
    }
}

std::string pinned_base(std::string_view address, const std::optional<std::string>& status) {
    const std::string same(address);
    if (!latest_on_own(address) || !status) return same;
    auto v = record::read<record::Value>(*status);
    if (!v || !v->is_object()) return same;
    const auto& obj = v->as_object();
    const auto it = obj.find("catalog");
    if (it == obj.end() || !it->second.is_string()) return same;
    const std::string& name = it->second.as_string();
    // A name beginning with a dot could climb out of the release folder.
    if (name.empty() || name.front() == '.') return same;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return same;
    return std::string(address.substr(0, address.size() - 16)) + "/download/" + name;
}

std::string mirrors_primary() {
    auto list = ordered_mirrors();
    return list.empty() ? std::string() : list.front();
}

std::vector<std::string> file_addresses(const FileRef& file) {
    std::vector<std::string> candidates{file.path};
    candidates.insert(candidates.end(), file.mirrors.begin(), file.mirrors.end());
    std::vector<std::string> grouped;
    for (const mirror::Host::Kind kind : {mirror::Host::GitHub, mirror::Host::Own, mirror::Host::Other})
        for (const std::string& c : candidates)
            if (mirror::Host::of(c) == kind) grouped.push_back(c);
    std::vector<std::string> out;
    for (const std::string& g : grouped)
        for (std::string& a : mirror::expand(g, true))
            if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(std::move(a));
    return out;
}

base::Result<Catalog, std::string> read_index(const Fetcher& fetch) {
    auto v2 = fetch("index-v2.json");
    std::string why;
    if (v2) {
        auto c = Catalog::parse(*v2);
        if (c) return c;
        why = c.error();
    } else {
        why = v2.error();
    }
    diag::log("hub: index-v2.json is not used (" + diag::redact(why) + "), reading index.json");
    auto v1 = fetch("index.json");
    if (!v1) return base::err(std::move(v1).error());
    return Catalog::parse(*v1);
}

base::Result<base::Unit, std::string> write_cache(const fs::path& hub, std::string_view key, const Catalog& catalog) {
    const std::string text = record::to_text(CacheRead{std::string(key), catalog});
    if (auto r = editor::files::write_atomically(cache_file(hub),
                                                 {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        !r)
        return base::err("cache: " + r.error().text);
    return base::Unit{};
}

std::optional<Catalog> read_cache(const fs::path& hub, std::string_view key) {
    auto text = platform::read_file(cache_file(hub));
    if (!text) return std::nullopt;
    auto read = record::read<CacheRead>(*text);
    if (!read || read->source != key) return std::nullopt;
    auto c = Catalog::checked(std::move(read->catalog));
    if (!c) return std::nullopt;
    if (full_address(key)) rebase(*c, key);
    return std::move(*c);
}

base::Result<Root, std::string> Hub::root() const {
    if (const auto* a = std::get_if<Source::Address>(&source.is)) return Root{a->address};
    if (std::holds_alternative<Source::Mirrors>(source.is)) return Root{mirrors_primary()};
    if (const auto* f = std::get_if<Source::Folder>(&source.is)) return Root{f->folder};
    const fs::path mock = dir / "mock-hub";
    std::error_code ec;
    if (!fs::exists(mock / "index.json", ec))
        if (auto r = mock::build(mock); !r) return base::err("mock hub: " + r.error());
    return Root{mock};
}

base::Result<std::string, std::string> Hub::fetch(std::string_view path, std::uint64_t cap) const {
    const std::string name(path);
    for (int attempt = 1;; ++attempt) {
        auto base = root();
        if (!base) return base::err(std::move(base).error());
        if (const auto* folder = std::get_if<fs::path>(&*base)) {
            if (full_address(path) || !safe_path(path)) return base::err(name + ": not a path inside the hub folder");
            return read_capped(*folder / name, name, cap);
        }
        auto r = update::fetch(resolve(std::get<std::string>(*base), path), 60, cap);
        if (r || attempt == 3 || !mirror::is_throttle(r.error())) return r;
        diag::log(shown(name) + ": throttled, another try after the host's pause: " + shown(r.error()));
    }
}

base::Result<base::Unit, std::string> Hub::download(std::string_view path, const fs::path& dest, std::uint64_t size,
                                                    std::string_view label) const {
    const std::string name(path);
    for (int attempt = 1;; ++attempt) {
        std::error_code ec;
        fs::remove(dest, ec);
        auto base = root();
        if (!base) return base::err(std::move(base).error());
        base::Result<base::Unit, std::string> r = base::Unit{};
        if (const auto* folder = std::get_if<fs::path>(&*base)) {
            if (path.starts_with(HTTPS) || !safe_path(path))
                return base::err(name + ": not a path inside the hub folder");
            // The catalog's size bounds a copy from a folder as it bounds a download.
            const std::uint64_t length = fs::file_size(*folder / name, ec);
            if (ec) return base::err(name + ": " + ec.message());
            if (length > size) {
                diag::log(shown(label) + ": " + shown(name) + ": " + update::net::over_size(size) +
                          " (the catalog's size)");
                return base::err(std::string(label) + ": the file does not match the catalog");
            }
            fs::copy_file(*folder / name, dest, fs::copy_options::overwrite_existing, ec);
            if (ec) return base::err(name + ": " + ec.message());
            return base::Unit{};
        }
        r = download_sized(resolve(std::get<std::string>(*base), path), dest, size, label);
        if (r || attempt == 3 || !mirror::is_throttle(r.error())) return r;
        diag::log(shown(name) + ": throttled, another try after the host's pause: " + shown(r.error()));
    }
}

Installed Hub::installed() const { return read_installed(dir); }

base::Result<base::Unit, std::string> Hub::save_installed(const fs::path& hub, const Installed& list) {
    return hub::save_installed(hub, list);
}

base::Result<Catalog, std::string> Hub::catalog() const {
    if (const auto* a = std::get_if<Source::Address>(&source.is)) {
        auto c = read_index([&](std::string_view n) { return fetch(n); });
        if (c) rebase(*c, a->address);
        return c;
    }
    if (!std::holds_alternative<Source::Mirrors>(source.is))
        return read_index([&](std::string_view n) { return fetch(n); });
    const auto accept = [](std::string_view body) { return static_cast<bool>(Catalog::parse(body)); };
    const std::vector<std::string> mirrors = ordered_mirrors();
    // A build without the project's account names no mirror: nothing is asked.
    if (mirrors.empty() && !mirror::project_configured()) return base::err(std::string(NOT_CONFIGURED));
    for (const std::string& address : mirrors) {
        auto c = read_index([&](std::string_view n) -> base::Result<std::string, std::string> {
            const std::string at = resolve(address, n);
            const fs::path copy = dir / "cache" /
                                  (at.ends_with("index-v2.json") ? "copy-index-v2.json" : "copy-index.json");
            return update::fetch_cached(at, 60, copy, accept, CATALOG_CAP);
        });
        if (!c) {
            diag::log("hub catalog: " + shown(address) + ": " + shown(c.error()));
            continue;
        }
        std::string base = address;
        if (latest_on_own(address)) {
            auto status = update::fetch_cached(resolve(mirror::identity().own_base(), "status.json"), 10,
                                               dir / "cache" / "copy-status.json", [](std::string_view b) {
                                                   return static_cast<bool>(record::read<record::Value>(b));
                                               });
            std::optional<std::string> text;
            if (status && text::is_utf8(*status)) text = std::move(*status);
            base = pinned_base(address, text);
        }
        rebase(*c, base);
        diag::log("hub catalog: from " + shown(address));
        return c;
    }
    return base::err(std::string("no address answered for the catalog"));
}

base::Result<Catalog, std::string> Hub::fetch_catalog() const {
    auto c = catalog();
    if (!c) return c;
    if (const auto key = source.cache_key())
        if (auto w = write_cache(dir, *key, *c); !w) diag::log("hub: the catalog cache is not written: " + w.error());
    return c;
}

std::optional<Catalog> Hub::cached_catalog() const {
    const auto key = source.cache_key();
    if (!key) return std::nullopt;
    return read_cache(dir, *key);
}

std::optional<int64_t> Hub::cache_time() const {
    std::error_code ec;
    const auto t = fs::last_write_time(cache_file(dir), ec);
    if (ec) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(t).time_since_epoch())
        .count();
}

base::Result<std::vector<FileRef>, std::string> Hub::catalog_files(std::string_view id, std::string_view version,
                                                                   std::string_view lang) const {
    auto live = catalog();
    std::optional<Catalog> c;
    if (live) c = std::move(*live);
    else if (const auto key = source.cache_key()) c = read_cache(dir, *key);
    if (!c) return base::err(std::move(live).error());
    const Entry* e = c->entry(id);
    if (!e) return base::err(std::string(id) + ": not in the hub");
    if (e->version != version)
        return base::err(std::string(id) + ": the hub has version " + e->version + ", " + std::string(version) +
                         " is installed");
    std::vector<FileRef> out;
    for (const FileRef* f : e->files_for(lang)) out.push_back(*f);
    return out;
}

base::Result<std::string, std::string> Hub::wrapped_from(const FileRef& file, std::string_view address,
                                                         const fs::path& dest, bool direct) const {
    std::error_code ec;
    fs::remove(dest, ec);
    if (!file.archive_size || !file.archive_sha256)
        return base::err(file.path + ": the archive's size and SHA-256 are not in the catalog");
    if (direct) {
        if (auto d = download_sized(address, dest, *file.archive_size, file.path); !d)
            return base::err(std::move(d).error());
    } else if (auto d = download(address, dest, *file.archive_size, file.path); !d) {
        return base::err(std::move(d).error());
    }
    if (auto c = check_sum(dest, *file.archive_size, *file.archive_sha256, file.path); !c)
        return base::err(std::move(c).error());
    // The caller holds the member to the catalog's size and digest.
    auto bytes = archive::member(dest, file.member.value_or(""));
    if (!bytes) return base::err(shown(address) + ": " + bytes.error());
    return bytes;
}

}  // namespace hub
