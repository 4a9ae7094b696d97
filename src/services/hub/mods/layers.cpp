#include "services/hub/mods/layers.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <system_error>

#include "core/digest/sha256.hpp"
#include "services/hub/folder_lock.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mods/folders.hpp"
#include "services/hub/mods/manifest.hpp"
#include "services/hub/mods/unpack.hpp"
#include "formats/qm/install/overlay.hpp"
#include "formats/qm/stored/convert.hpp"
#include "core/text/ascii.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

namespace {

using Result = base::Result<base::Unit, std::string>;

std::string io(const std::error_code& ec) { return ec.message(); }

void remove_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

// The lines (key, then the fields) of every regular file below the folder,
// sorted and hashed; the walk is left in `walked`.
base::Result<std::string, std::string> fingerprint(const fs::path& folder, bool with_time, bool skip_stamp,
                                                   std::vector<WalkEntry>& walked, const KnownFiles* known = nullptr) {
    if (auto w = walk(folder, folder, walked, known, false); !w) return base::err(std::move(w).error());
    std::vector<std::string> lines;
    for (const WalkEntry& e : walked) {
        if (e.folder || (skip_stamp && e.key == "stamp.json")) continue;
        // The walk read each file's metadata, links followed.
        std::string line = e.key + "\t" + std::to_string(e.size);
        if (with_time) line += "\t" + std::to_string(std::max<std::int64_t>(e.mtime, 0));
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return digest::sha256(text);
}

// The last name reduced to its picture name: "x.ugs.lz4" is "x.ugs".
std::string picture_name(std::string_view name) {
    if (name.size() > 4 && text::ascii::lower(name.substr(name.size() - 4)) == ".lz4") {
        const std::string_view plain = name.substr(0, name.size() - 4);
        if (qm::stored::is_compressible(plain)) return std::string(plain);
    }
    return std::string(name);
}

// Every other form of the picture in its folder goes, so the layer's is the only one left.
void drop_picture_twins(const fs::path& out_file) {
    const std::string pic = text::ascii::lower(picture_name(out_file.filename().string()));
    if (!qm::stored::is_compressible(pic)) return;
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(out_file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        if (text::ascii::lower(picture_name(it->path().filename().string())) == pic) doomed.push_back(it->path());
    }
    for (const fs::path& p : doomed) fs::remove(p, ec);
}

struct Layers {
    std::vector<LayerStamp> stamps;
    std::vector<BuildLayer> build;
};

base::Result<Layers, std::string> layers_of(const fs::path& hub, const Installed& list,
                                            const std::vector<std::string>& chain, std::string_view chosen) {
    Layers out;
    for (const std::string& id : chain) {
        LayerStamp stamp;
        stamp.id = id;
        stamp.version = list.entries.at(id).version;
        auto files = mod_files(mod_files_dir(hub, id));
        if (!files) return base::err(std::move(files).error());
        std::map<std::string, std::string> recorded;
        if (id == chosen)
            if (auto m = read_manifest(hub, id))
                for (const ManifestFile& f : m->files) recorded[f.path] = f.sha256;
        BuildLayer layer;
        for (const ModFile& f : *files) {
            std::string sum;
            if (auto it = recorded.find(f.logical); it != recorded.end()) {
                sum = it->second;
            } else {
                auto bytes = qm::stored::Stored{f.full, f.stored}.read();
                if (!bytes) return base::err(id + ": " + f.logical + ": " + bytes.error().reason());
                sum = digest::sha256(*bytes);
            }
            stamp.files.emplace_back(f.relative, std::move(sum));
            layer.emplace_back(f.relative, f.full);
        }
        out.stamps.push_back(std::move(stamp));
        out.build.push_back(std::move(layer));
    }
    return out;
}

Result write_stamp(const fs::path& game, Stamp stamp, std::string fp) {
    stamp.game = std::move(fp);
    return write_fresh(game / "stamp.json", record::to_pretty(stamp));
}

}  // namespace

base::Result<std::vector<std::string>, std::string> layer_chain(const Installed& list, std::string_view id) {
    std::vector<std::string> chain, path;
    const auto visit = [&](auto& self, const std::string& at) -> Result {
        if (std::find(chain.begin(), chain.end(), at) != chain.end()) return base::Unit{};
        if (std::find(path.begin(), path.end(), at) != path.end())
            return base::err(at + ": mods need each other in a circle");
        const auto it = list.entries.find(at);
        if (it == list.entries.end() || it->second.kind != Kind::Mod) {
            if (path.empty()) return base::err(at + ": not installed");
            return base::err(path.back() + " needs " + at + ", which is not installed");
        }
        path.push_back(at);
        for (const std::string& r : it->second.requires_)
            if (auto v = self(self, r); !v) return v;
        path.pop_back();
        chain.push_back(at);
        return base::Unit{};
    };
    if (auto v = visit(visit, std::string(id)); !v) return base::err(std::move(v).error());
    return chain;
}

fs::path mod_game_dir(const fs::path& hub, std::string_view id) { return mod_dir(hub, id) / "game"; }

base::Result<std::string, std::string> game_fingerprint(const fs::path& folder) {
    std::vector<WalkEntry> walked;
    return fingerprint(folder, false, true, walked);
}

Result build(const fs::path& base, const std::vector<BuildLayer>& layers, const fs::path& out) {
    std::vector<WalkEntry> walked;
    if (auto w = walk(base, base, walked); !w) return w;
    // Lowered path -> the path used in the folder: the first letter case met wins.
    std::map<std::string, std::string> names;
    std::error_code ec;
    for (const WalkEntry& e : walked) {
        names[text::ascii::lower(e.key)] = e.key;
        const fs::path to = out / e.key;
        if (e.folder) {
            fs::create_directories(to, ec);
            if (ec) return base::err(e.key + ": " + io(ec));
            continue;
        }
        fs::create_directories(to.parent_path(), ec);
        if (ec) return base::err(e.key + ": " + io(ec));
        // Without a link the file is found through the overlay of the base folder.
        fs::create_hard_link(e.full, to, ec);
    }
    for (const BuildLayer& layer : layers) {
        std::set<std::string> seen;
        for (const auto& [rel, full] : layer) {
            const std::string logical = logical_rel(rel);
            if (!seen.insert(text::ascii::lower(logical)).second)
                return base::err(logical + ": two files of one mod differ only in case");
            std::string lowered, path;
            for (size_t at = 0; at <= rel.size();) {
                size_t end = rel.find('/', at);
                if (end == std::string::npos) end = rel.size();
                const std::string piece = rel.substr(at, end - at);
                lowered += (lowered.empty() ? "" : "/") + text::ascii::lower(piece);
                if (auto it = names.find(lowered); it != names.end()) {
                    path = it->second;
                } else {
                    path = path.empty() ? piece : path + "/" + piece;
                    names[lowered] = path;
                }
                at = end + 1;
            }
            const fs::path to = out / path;
            fs::create_directories(to.parent_path(), ec);
            if (ec) return base::err(path + ": " + io(ec));
            // A link into the base game or a lower layer's copy: unlinked, never written through.
            std::error_code rm;
            fs::remove(to, rm);
            drop_picture_twins(to);
            const std::string out_logical = logical_rel(path);
            if (qm::stored::is_compressible(fs::path(out_logical).filename().string())) {
                const std::string low = text::ascii::lower(path);
                for (const std::string& gone :
                     {text::ascii::lower(out_logical), text::ascii::lower(out_logical) + ".lz4"})
                    if (gone != low) names.erase(gone);
            }
            fs::copy_file(full, to, fs::copy_options::overwrite_existing, ec);
            if (ec) return base::err(path + ": " + io(ec));
        }
    }
    return base::Unit{};
}

base::Result<fs::path, std::string> prepare_mod(const fs::path& hub, const fs::path& base, std::string_view id) {
    if (!safe_id(id)) return base::err(std::string(id) + ": not a mod id");
    const std::string name(id);
    // One preparation of a mod at a time: two would build in the same "game.tmp".
    const FolderLock lock(mod_dir(hub, id));
    qm::stored::wait_converted(base);
    auto damaged = damaged_files(hub, id);
    if (!damaged) return base::err(std::move(damaged).error());
    if (!damaged->empty()) {
        std::string joined;
        for (const std::string& d : *damaged) joined += (joined.empty() ? "" : ", ") + d;
        return base::err(name + ": damaged or missing: " + joined);
    }
    const Installed list = read_installed(hub);
    auto chain = layer_chain(list, id);
    if (!chain) return base::err(std::move(chain).error());
    for (const std::string& m : *chain) {
        remove_quietly(mod_dir(hub, m) / "archives");
        compress_pictures(mod_files_dir(hub, m));
    }
    auto layers = layers_of(hub, list, *chain, id);
    if (!layers) return base::err(std::move(layers).error());
    std::vector<WalkEntry> base_files;
    auto base_fp = fingerprint(base, true, false, base_files);
    if (!base_fp) return base::err(std::move(base_fp).error());
    const Stamp wanted{base.string(), *base_fp, layers->stamps, "", LAYOUT};
    const fs::path game = mod_game_dir(hub, id);
    qm::install::set_overlay(game, base);

    if (auto old = read_stamp(game)) {
        const std::string had = std::exchange(old->game, std::string());
        if (*old == wanted) {
            std::error_code ec;
            if (!had.empty()) {
                // The base's files lie in the folder as links: their sizes are known from the base's walk.
                KnownFiles known;
                known.reserve(base_files.size());
                for (const WalkEntry& e : base_files)
                    if (!e.folder) known.emplace(e.key, &e);
                std::vector<WalkEntry> walked;
                if (auto fp = fingerprint(game, false, true, walked, &known); fp && *fp == had) return game;
            } else if (fs::is_directory(game, ec)) {
                if (auto fp = game_fingerprint(game); fp && write_stamp(game, wanted, *fp)) return game;
            }
        }
    }

    const fs::path tmp = mod_dir(hub, id) / "game.tmp";
    remove_quietly(tmp);
    auto made = [&]() -> Result {
        if (auto b = build(base, layers->build, tmp); !b) return b;
        auto fp = game_fingerprint(tmp);
        if (!fp) return base::err(std::move(fp).error());
        return write_stamp(tmp, wanted, *fp);
    }();
    if (!made) {
        remove_quietly(tmp);
        return base::err(std::move(made).error());
    }
    remove_quietly(game);
    std::error_code ec;
    fs::rename(tmp, game, ec);
    if (ec) return base::err(game.string() + ": " + io(ec));
    return game;
}

std::optional<qm::stored::Stored> top_file(const fs::path& folder, std::string_view name) {
    auto found = qm::stored::find(folder, name);
    if (!found) return std::nullopt;
    std::error_code ec;
    if (fs::is_regular_file(found->path, ec)) return found;
    return found->converted();
}

std::optional<std::string> layer_bytes(const fs::path& hub, const fs::path& base, const std::vector<std::string>& chain,
                                       std::string_view name) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (auto f = top_file(mod_files_dir(hub, *it), name)) {
            auto bytes = f->read();
            if (!bytes) return std::nullopt;
            return std::move(*bytes);
        }
    auto f = top_file(base, name);
    if (!f) return std::nullopt;
    auto bytes = f->read();
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace hub::mods
