// An active spell effect as old saves listed it under "effects"; only read,
// then moved onto spell slots by the save migration.
#pragma once

#include <cstdint>
#include <optional>

namespace rules::magic {

struct ActiveSpell {
    uint32_t spell = 0;
    std::optional<uint64_t> until;
    bool leader = false;  // on the leader only, not the whole squad
    bool operator==(const ActiveSpell&) const = default;
};

}  // namespace rules::magic
