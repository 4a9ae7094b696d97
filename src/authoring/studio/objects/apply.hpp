// The shown map's object list following object edits of its map.toml in
// place: deletes, adds and moves of [[object]] entries patch the compiled
// list and its per-entry positions as a fresh compile would have laid them.
#pragma once

#include <cstdint>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/studio/edit/map_edit.hpp"
#include "formats/qm/qmm/map_object.hpp"

namespace studio::objects {

// True when every edit applied; false leaves both untouched and means
// "rebuild". A move must stay on the width × height map.
bool apply(std::vector<qm::qmm::MapObject>& objects, pack_tools::compile::ObjectOrder& order,
           const std::vector<edit::Edit>& edits, std::uint32_t width, std::uint32_t height);

}  // namespace studio::objects
