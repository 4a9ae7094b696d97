#include <algorithm>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/digest/sha256.hpp"
#include "authoring/editor/files.hpp"
#include "services/hub/folder_lock.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/maps.hpp"
#include "services/hub/mods/manifest.hpp"
#include "services/hub/mods/unpack.hpp"
#include "services/hub/plan.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/read_file.hpp"
#include "core/text/ascii.hpp"
#include "services/update/download.hpp"
#include "services/update/fetch.hpp"

namespace hub {

namespace fs = std::filesystem;

namespace {

void pause_between(const Hub& hub, size_t k) {
    if (k > 0 && hub.source.remote()) std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

void remove_all_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

bool matches(std::string_view bytes, const FileRef& f) {
    return bytes.size() == f.size && digest::sha256(bytes) == text::ascii::lower(f.sha256);
}

// The file's addresses, those whose host is not held back now first.
std::vector<std::string> address_order(const FileRef& f) {
    std::vector<std::string> ready, later;
    for (std::string& a : file_addresses(f)) (mirror::held_back(a) ? later : ready).push_back(std::move(a));
    ready.insert(ready.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    return ready;
}

bool over_mirrors(const FileRef& f) { return !f.mirrors.empty() && f.path.starts_with("https://"); }

// Tries each address until one gives success; logs every try.
template <class Try>
auto each_address(const FileRef& f, Try&& attempt) -> decltype(attempt(std::string())) {
    std::string last = "no address";
    for (const std::string& a : address_order(f)) {
        auto r = attempt(a);
        if (r) {
            diag::log(diag::redact(f.path) + ": from " + diag::redact(a));
            return r;
        }
        last = r.error();
        diag::log(diag::redact(f.path) + ": " + diag::redact(a) + ": " + diag::redact(last));
    }
    return base::err(std::move(last));
}

}  // namespace

base::Result<base::Unit, std::string> Hub::download_checked(const FileRef& file, const fs::path& dest,
                                                            const Check& check) const {
    if (!over_mirrors(file) || file.path.size() < 8) {
        if (auto d = download(file.path, dest, file.size, file.path); !d) return d;
        return check(dest);
    }
    return each_address(file, [&](const std::string& a) -> base::Result<base::Unit, std::string> {
        std::error_code ec;
        fs::remove(dest, ec);
        if (auto d = download_sized(a, dest, file.size, file.path); !d) return d;
        return check(dest);
    });
}

base::Result<Fetched, std::string> Hub::fetch_files(std::string_view id, const std::vector<FileRef>& files,
                                                    const fs::path& downloads) const {
    Fetched out;
    const auto make_downloads = [&]() -> base::Result<base::Unit, std::string> {
        std::error_code ec;
        fs::create_directories(downloads, ec);
        if (ec) return base::err("downloads: " + ec.message());
        return base::Unit{};
    };
    for (size_t n = 0; n < files.size(); ++n) {
        pause_between(*this, n);
        const FileRef& f = files[n];
        if (!safe_name(f.name)) return base::err(f.name + ": not a file name the hub may use");
        const std::string stem = std::string(id) + "-" + std::to_string(n);
        if (f.archive) {
            if (auto m = make_downloads(); !m) return base::err(std::move(m).error());
            const fs::path zip = downloads / (stem + ".zip");
            auto d =
                download_checked(f, zip, [&](const fs::path& p) { return check_sum(p, f.size, f.sha256, f.path); });
            if (!d) return base::err(std::move(d).error());
            out.push_back({f, Got{Got::OnDisk{zip}}});
            continue;
        }
        base::Result<std::string, std::string> bytes = std::string();
        if (f.wrapped) {
            if (auto m = make_downloads(); !m) return base::err(std::move(m).error());
            const fs::path w = downloads / (stem + ".wrapped.zip"), b = downloads / (stem + ".bare");
            if (over_mirrors(f)) {
                bytes = each_address(f, [&](const std::string& a) -> base::Result<std::string, std::string> {
                    if (a == f.path) return wrapped_from(f, a, w, true);
                    std::error_code ec;
                    fs::remove(b, ec);
                    if (auto d = download_sized(a, b, f.size, f.path); !d) return base::err(std::move(d).error());
                    if (auto c = check_sum(b, f.size, f.sha256, f.path); !c) return base::err(std::move(c).error());
                    auto r = platform::read_file(b);
                    if (!r) return base::err(diag::redact(a) + ": " + r.error().text);
                    return std::move(*r);
                });
            } else {
                bytes = wrapped_from(f, f.path, w, false);
            }
            std::error_code ec;
            fs::remove(w, ec);
            fs::remove(b, ec);
            if (!bytes) return base::err(std::move(bytes).error());
            if (!matches(*bytes, f)) return base::err(f.path + ": the file in the archive does not match the catalog");
        } else {
            // One byte past the size is enough to know the file is not the one listed.
            const std::uint64_t cap = f.size + 1;
            const auto checked =
                [&](base::Result<std::string, std::string> r) -> base::Result<std::string, std::string> {
                if (!r) return r;
                if (!matches(*r, f)) return base::err(f.path + ": the file does not match the catalog");
                return r;
            };
            if (over_mirrors(f))
                bytes = each_address(f, [&](const std::string& a) { return checked(update::fetch(a, 60, cap)); });
            else bytes = checked(fetch(f.path, cap));
            if (!bytes) return base::err(std::move(bytes).error());
        }
        out.push_back({f, Got{Got::Bytes{std::move(*bytes)}}});
    }
    return out;
}

base::Result<std::vector<std::string>, std::string> Hub::write_mod(const fs::path& hub, std::string_view id,
                                                                   const Fetched& files) {
    const fs::path t = mods::mod_dir(hub, id) / "files.tmp";
    remove_all_quietly(t);
    std::error_code ec;
    fs::create_directories(t, ec);
    if (ec) return base::err(t.string() + ": " + ec.message());
    std::vector<std::string> names;
    const auto fail = [&](std::string m) -> base::Result<std::vector<std::string>, std::string> {
        remove_all_quietly(t);
        return base::err(std::move(m));
    };
    for (const auto& [ref, got] : files) {
        if (const auto* disk = std::get_if<Got::OnDisk>(&got.is)) {
            auto unpacked = mods::unpack_zip(disk->path, t);
            std::error_code rm;
            fs::remove(disk->path, rm);
            if (!unpacked) return fail(std::move(unpacked).error());
            names.insert(names.end(), unpacked->begin(), unpacked->end());
        } else {
            const std::string& b = std::get<Got::Bytes>(got.is).bytes;
            if (auto w = editor::files::write_atomically(t / ref.name,
                                                         {reinterpret_cast<const uint8_t*>(b.data()), b.size()});
                !w)
                return fail(ref.name + ": " + w.error().text);
            names.push_back(ref.name);
        }
    }
    mods::compress_pictures(t);
    auto entries = mods::manifest_entries(t);
    if (!entries) return fail(std::move(entries).error());
    const fs::path f = mods::mod_files_dir(hub, id);
    // The old files stay beside until the new ones are in place, and come back if the swap fails.
    const fs::path old = mods::mod_dir(hub, id) / "files.old";
    remove_all_quietly(old);
    const bool had = fs::exists(f, ec);
    if (had) {
        fs::rename(f, old, ec);
        if (ec) return base::err(f.string() + ": " + ec.message());
    }
    fs::rename(t, f, ec);
    if (ec) {
        std::error_code back;
        if (had) fs::rename(old, f, back);
        return base::err(f.string() + ": " + ec.message());
    }
    remove_all_quietly(old);
    mods::Manifest m;
    m.files = std::move(*entries);
    for (const auto& [ref, got] : files) m.sources.push_back(ref);
    if (auto w = mods::write_manifest(hub, id, m); !w) return base::err(std::move(w).error());
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back("mods/" + std::string(id) + "/files/" + n);
    return out;
}

base::Result<std::vector<std::string>, std::string> Hub::install(const Catalog& catalog, std::string_view id,
                                                                 bool russian) const {
    const FolderLock lock(dir);
    auto plan = plan_install(catalog, read_installed(dir), id);
    if (!plan) return base::err(plan.error().message());
    const std::string preferred = russian ? "ru" : "en";
    const fs::path downloads = dir / "downloads";
    remove_all_quietly(downloads);
    Installed list = read_installed(dir);
    const auto done = [&](base::Result<std::vector<std::string>, std::string> r) {
        remove_all_quietly(downloads);
        return r;
    };
    for (size_t k = 0; k < plan->size(); ++k) {
        pause_between(*this, k);
        const Entry& e = *catalog.entry((*plan)[k]);
        const bool has =
            std::any_of(e.files.begin(), e.files.end(), [&](const FileRef& f) { return f.lang == preferred; });
        const std::string lang = has ? preferred : "ru";
        std::vector<FileRef> chosen;
        for (const FileRef& f : e.files)
            if (!f.lang || *f.lang == lang) chosen.push_back(f);
        auto fetched = fetch_files(e.id, chosen, downloads);
        if (!fetched) return done(base::err(std::move(fetched).error()));
        InstalledEntry rec{e.version, e.kind, "", e.title, e.requires_, {}, {}};
        if (std::any_of(chosen.begin(), chosen.end(), [](const FileRef& f) { return f.lang.has_value(); }))
            rec.lang = lang;
        if (e.kind == Kind::Mod) {
            auto paths = write_mod(dir, e.id, *fetched);
            if (!paths) return done(base::err(std::move(paths).error()));
            rec.files = std::move(*paths);
        } else {
            for (const auto& [ref, got] : *fetched)
                if (std::holds_alternative<Got::OnDisk>(got.is))
                    return done(base::err(ref.path + ": only a mod may be an archive"));
            // Another entry's map of the same name is not overwritten by other bytes.
            for (const auto& fetched_one : *fetched)
                for (const auto& [other, o] : list.entries) {
                    // A plain reference: clang 14 cannot capture a structured binding.
                    const FileRef& ref = fetched_one.first;
                    if (other == e.id) continue;
                    const std::string path = "maps/" + ref.name;
                    if (std::find(o.files.begin(), o.files.end(), path) == o.files.end()) continue;
                    const bool same = std::any_of(o.sources.begin(), o.sources.end(), [&](const FileRef& s) {
                        return s.name == ref.name && text::ascii::lower(s.sha256) == text::ascii::lower(ref.sha256);
                    });
                    if (!same) return done(base::err(path + ": belongs to " + other));
                }
            // Every map of the entry is written beside first, then all are renamed in.
            std::vector<std::pair<fs::path, fs::path>> staged;
            const auto unstage = [&] {
                for (const auto& [tmp, _] : staged) remove_all_quietly(tmp);
            };
            for (const auto& [ref, got] : *fetched) {
                const std::string& b = std::get<Got::Bytes>(got.is).bytes;
                const fs::path final_path = maps_dir(dir) / ref.name;
                const fs::path tmp = maps_dir(dir) / ("." + ref.name + ".staged");
                if (auto w =
                        editor::files::write_atomically(tmp, {reinterpret_cast<const uint8_t*>(b.data()), b.size()});
                    !w) {
                    unstage();
                    return done(base::err("maps/" + ref.name + ": " + w.error().text));
                }
                staged.emplace_back(tmp, final_path);
            }
            for (const auto& [tmp, final_path] : staged) {
                std::error_code ec;
                fs::rename(tmp, final_path, ec);
                if (ec) {
                    unstage();
                    return done(base::err("maps/" + final_path.filename().string() + ": " + ec.message()));
                }
            }
            for (const auto& [ref, got] : *fetched) {
                rec.files.push_back("maps/" + ref.name);
                rec.sources.push_back(ref);
            }
        }
        list.entries.insert_or_assign(e.id, std::move(rec));
        if (auto s = save_installed(dir, list); !s) return done(base::err(std::move(s).error()));
    }
    return done(std::move(*plan));
}

std::optional<std::vector<FileRef>> installed_sources(const fs::path& hub, const Installed& list, std::string_view id) {
    const auto it = list.entries.find(std::string(id));
    if (it == list.entries.end()) return std::nullopt;
    if (it->second.kind == Kind::Mod) {
        auto m = mods::read_manifest(hub, id);
        if (!m) return std::nullopt;
        return std::move(m->sources);
    }
    if (it->second.sources.empty()) return std::nullopt;
    return it->second.sources;
}

}  // namespace hub
