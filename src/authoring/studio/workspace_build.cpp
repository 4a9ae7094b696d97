// Builds in the workspace: the job copies what the build thread needs, and
// a stale file keeps the last good build on screen.
#include <algorithm>

#include "authoring/studio/workspace.hpp"

namespace studio {

build::Job Workspace::job(std::optional<std::string> map, std::string lang, build::Install install) const {
    build::Job j;
    j.root = root;
    for (const Doc& d : docs) j.overlays.emplace_back(d.path, d.text);
    for (const paint::TerrainDoc& t : terrains)
        if (t.painted()) {
            const auto bytes = t.bytes();
            j.overlays.emplace_back(t.path, std::string(bytes.begin(), bytes.end()));
        }
    j.lang = std::move(lang);
    j.map = std::move(map);
    j.install = std::move(install);
    return j;
}

std::optional<Workspace::Installed> Workspace::install_fast(build::Fast fast) {
    stale = std::move(fast.stale);
    if (!stale.empty() && last_good) {
        std::vector<pack::diag::Diagnostic> shown;
        for (const Stale& s : stale) shown.push_back(s.diagnostic());
        for (const auto& d : diagnostics)
            if (std::none_of(stale.begin(), stale.end(), [&](const Stale& s) { return s.path == d.file; }))
                shown.push_back(d);
        diagnostics = std::move(shown);
        return std::nullopt;
    }
    last_good = std::move(fast.package);
    if (fast.spans && fast.spans->text) {
        const std::string path = "maps/" + fast.spans->map + "/map.toml";
        std::shared_ptr<const std::vector<brush::ObjectRow>> rows;
        std::shared_ptr<const brush::RowIndex> index;
        if (auto it = span_cache.find(path); it != span_cache.end() && it->second.text == *fast.spans->text)
            rows = it->second.rows, index = it->second.index;
        span_cache[path] =
            SpanCache{std::move(*fast.spans->text), fast.spans->spans, std::move(rows), std::move(index)};
        fast.spans->text.reset();
    }
    return Installed{std::move(fast.map), std::move(fast.spans), std::move(fast.compiled)};
}

void Workspace::install_slow(std::vector<pack::diag::Diagnostic> list) { diagnostics = std::move(list); }

}  // namespace studio
