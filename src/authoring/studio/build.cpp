#include "authoring/studio/build.hpp"

#include <algorithm>

#include "packages/pack/terrain/terrain.hpp"
#include "core/text/utf8.hpp"

namespace studio {

std::string Stale::banner() const { return "stale: " + path + " line " + std::to_string(line) + ": " + message; }

pack::diag::Diagnostic Stale::diagnostic() const {
    pack::diag::Diagnostic d;
    d.severity = pack::diag::Severity::Error;
    d.code = "P001";
    d.file = path;
    d.line = line;
    d.message = message;
    d.hint = "the file does not parse: the screens show its last good state until it does";
    return d;
}

}  // namespace studio

namespace studio::build {

Parsed parse_overlays(const std::vector<std::pair<std::string, std::string>>& overlays) {
    Parsed out;
    for (const auto& [path, bytes] : overlays) {
        if (!path.ends_with(".toml")) continue;
        if (!text::is_utf8(bytes)) {
            out.docs.insert_or_assign(path, std::nullopt);
            continue;
        }
        auto doc = toml_doc::parse(bytes);
        if (!doc) {
            out.stale.push_back(Stale{path, doc.error().message, edit::line_of(bytes, doc.error())});
            out.docs.insert_or_assign(path, std::nullopt);
            continue;
        }
        out.docs.insert_or_assign(path, std::optional<toml_doc::Document>(std::move(doc).value()));
    }
    return out;
}

base::Result<Fast, std::string> run_fast(Job job) {
    Parsed parsed = parse_overlays(job.overlays);
    auto files = pack::files::Files::load(job.root);
    if (!files) return base::err(files.error());
    for (auto& [path, bytes] : job.overlays)
        if (auto done = files.value().overlay(path, std::move(bytes)); !done) return base::err(done.error());
    auto package = std::make_shared<pack::load::Package>(pack::load::Package::parse(std::move(files).value()).first);
    Fast fast;
    fast.stale = std::move(parsed.stale);
    fast.map = job.map;
    if (job.map && job.install) {
        auto compiled = pack_tools::compile::compile_drawn(*package, *job.install, job.lang, *job.map);
        if (compiled) {
            pack_tools::compile::keep_object_text(*package, compiled.value(), *job.map);
            fast.compiled.emplace(std::in_place_index<0>, std::move(compiled).value());
        } else {
            fast.compiled.emplace(std::in_place_index<1>, std::move(compiled).error());
        }
    }
    if (job.map) {
        MapSpans ms{*job.map, {}, std::nullopt};
        const std::string path = "maps/" + *job.map + "/map.toml";
        const auto& set = package->files.files;
        if (auto it = set.find(path); it != set.end() && text::is_utf8(it->second)) {
            std::optional<edit::SpanList> found;
            if (auto p = parsed.docs.find(path); p != parsed.docs.end()) {
                if (p->second) found = edit::spans_in(path, p->second->root());
            } else if (auto listed = edit::spans(path, it->second)) {
                found = std::move(listed).value();
            }
            if (found) {
                ms.spans = std::move(*found);
                ms.text = it->second;
            }
        }
        fast.spans = std::move(ms);
    }
    fast.package = std::move(package);
    return fast;
}

std::optional<std::vector<pack_tools::reach::Site>> unreached_stage(const pack::load::Package& package,
                                                                    const std::string& map) {
    const auto entry = package.maps.find(map);
    if (entry == package.maps.end() || !entry->second.map) return std::nullopt;
    auto palette = pack::terrain::Palette::with_overrides(entry->second.map->terrain_palette);
    if (!palette) return std::nullopt;
    const auto png = package.files.files.find("maps/" + map + "/terrain.png");
    if (png == package.files.files.end()) return std::nullopt;
    auto grid = pack::terrain::decode(reinterpret_cast<const std::uint8_t*>(png->second.data()), png->second.size(),
                                      palette.value());
    if (!grid) return std::nullopt;
    auto story = pack_tools::reach::story(package, map);
    if (!story) return std::nullopt;
    auto walking =
        pack_tools::reach::foot_map(package, map, grid.value().width, grid.value().height, grid.value().codes);
    if (!walking) return std::nullopt;
    std::vector<pack_tools::reach::Site> out;
    for (const pack_tools::reach::Site* s : pack_tools::reach::unreached(walking.value(), story.value().hero[0],
                                                                         story.value().hero[1], story.value().sites))
        out.push_back(*s);
    return out;
}

}  // namespace studio::build
