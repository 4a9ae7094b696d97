// The package the player has open, as a save load needs it: what it compares
// with the save's origin and what it rebuilds the game around. The opener
// fills it; both pointers stay valid while the package stays open.
#pragma once

#include <cstdint>
#include <string>

namespace qm::qmm {
struct Scenario;
}
namespace rules::triggers {
struct Story;
}

namespace rules::save {

struct OpenPackage {
    std::string id;
    std::string version;
    std::uint64_t hash = 0;
    std::string map;
    const qm::qmm::Scenario* scenario = nullptr;
    const triggers::Story* story = nullptr;
};

}  // namespace rules::save
