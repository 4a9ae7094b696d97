// The map the studio's Map tab shows: its id, the last good fast build of
// it and two counters that give every install, patch and terrain change a
// revision no earlier map repeated, so the canvas can key its caches on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/studio/edit/map_edit.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace studio::map {

struct Built {
    std::string map;
    pack_tools::compile::Compiled compiled;
    std::uint64_t revision = 0;          // the terrain and everything else
    std::uint64_t objects_revision = 0;  // the object list
};

class MapView {
public:
    std::optional<std::string> shown;
    std::optional<Built> built;
    std::uint64_t map_counter = 0;
    std::uint64_t objects_counter = 0;

    // False when the map is already the one shown.
    bool show(std::string_view map_id);
    // The build of the shown map; a build of another map is never handed out.
    const Built* current() const;
    Built* current();
    // A build of a map no longer shown is dropped; a failed one keeps the
    // last good map and hands its diagnostics back.
    std::vector<pack::diag::Diagnostic> install(std::string_view map_id,
                                                std::variant<pack_tools::compile::Compiled, pack::diag::Report> result);
    // The shown build follows object edits of its own text without a
    // rebuild; false (nothing changed) means wait for the next build.
    bool patch_objects(std::string_view old_text, std::string_view new_text, const std::vector<edit::Edit>& edits);
    // After the shown terrain was painted: a new terrain version.
    void touch_terrain();
};

// The map a build shows: the one of the file in work, else the smallest id.
std::optional<std::string> choose_map(const pack::load::Package& package, const std::optional<std::string>& path);
// The id of a path maps/<id>/<rest> with both parts non-empty.
std::optional<std::string> map_of_file(std::string_view path);
std::vector<std::string> map_ids(const pack::load::Package& package);

}  // namespace studio::map
