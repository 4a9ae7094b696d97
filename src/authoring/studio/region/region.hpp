// A region of a package map taken whole: the terrain codes of its cells and
// the map entries standing on them. Copied into a Clip, cleared, pasted
// elsewhere through the workspace (one undo step each), and kept as named
// stamps, a TOML and PNG pair under .editor/stamps that the compiler never
// reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/select/mask.hpp"
#include "core/base/result.hpp"

namespace studio {
class Workspace;
}

namespace studio::region {

// One copied entry: its table text, trailing space trimmed and one newline
// added, its cell relative to the Clip's top-left; `table` in the locator
// numbering (1 building, 2 army, 3 point, 4 object).
struct ClipTable {
    std::string text;
    std::uint8_t table = 0;
    bool operator==(const ClipTable&) const = default;
};

struct Clip {
    std::vector<std::uint8_t> codes;                // width × height, row by row
    std::vector<ClipTable> entries;                 // in map-file order
    std::optional<std::vector<std::uint8_t>> mask;  // 0 or 1 a cell; none: every cell
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const Clip&) const = default;
};

struct Stamp {
    std::string name;
    Clip clip;
    bool operator==(const Stamp&) const = default;
};

// Where a paste or a clear may act: inside the mask (when there is one) and
// on the layers whose flags are set.
struct Target {
    std::optional<select::Mask> mask;
    bool terrain = true, objects = true, buildings = true, armies = true, points = true;

    bool cell_ok(std::int64_t x, std::int64_t y) const;
    // The flag of an entry's table; false for any other table.
    bool allows(std::uint8_t table) const;
};

base::Result<Clip, std::string> copy_selection(Workspace& workspace, std::string_view map,
                                               const select::Mask& selection, const Target& target);
// A clear inside the caller's undo group; the number of deleted entries.
base::Result<std::size_t, std::string> clear_inner(Workspace& workspace, std::string_view map,
                                                   const select::Mask& selection, const Target& target);
base::Result<std::size_t, std::string> clear(Workspace& workspace, std::string_view map, const select::Mask& selection,
                                             const Target& target, const std::string& label);
base::Result<Clip, std::string> cut(Workspace& workspace, std::string_view map, const select::Mask& selection,
                                    const Target& target);
// The Clip with its top-left cell at (x, y); the number of pasted entries.
base::Result<std::size_t, std::string> paste_to(Workspace& workspace, std::string_view map, const Clip& clip,
                                                std::int64_t x, std::int64_t y, const Target& target);

// 1 to 40 letters, digits, spaces, - and _ once trimmed.
bool valid_name(std::string_view name);
// The string value of the key in the entry's first table.
std::optional<std::string> field(std::string_view text, std::string_view key);

// The stamp's two files.
std::string stamp_text(const Clip& clip);
base::Result<std::string, std::string> stamp_picture(const Clip& clip);
// The pair read back exactly as written; none for anything else.
std::optional<Clip> read_stamp(std::string_view text, std::string_view picture);
std::optional<std::vector<std::uint8_t>> decode_codes(std::string_view picture, std::uint32_t width,
                                                      std::uint32_t height);

// Over a stamp of the same name; the old pair stays whole when any write fails.
std::optional<std::string> save_stamp(const std::filesystem::path& package, std::string_view name, const Clip& clip);
// By name, byte order; unreadable stamps left out.
std::vector<Stamp> list_stamps(const std::filesystem::path& package);

}  // namespace studio::region
