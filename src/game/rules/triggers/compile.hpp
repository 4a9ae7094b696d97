// The story compiler: a package's trigger and dialog files become the story
// of one map, every name resolved to the number the game uses, or the list
// of problems that stop it. Also the two questions the runner asks of
// moments: their text, and whether a trigger's moment fits a raised one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/triggers/story.hpp"

namespace pack::load {
struct Package;
}
namespace pack::resolve {
class Resolve;
}

namespace rules::triggers::compile {

struct StoryError {
    std::string at;  // file ":" line of the trigger or dialog
    std::string message;
    std::string code;  // "T004", "T005", "V001" or empty
    std::string text() const { return at + ": " + message; }
    bool operator==(const StoryError&) const = default;
};

base::Result<Story, std::vector<StoryError>> compile(const pack::load::Package& package, std::string_view language,
                                                     std::string_view map_id, const pack::resolve::Resolve& resolver,
                                                     std::uint32_t seed);

// The seed the opener and checker pass: the low 32 bits of FNV-1a 64 of
// "<package>/<map>/1", lowest bit set.
std::uint32_t story_seed(std::string_view package_id, std::string_view map_id);

std::string moment_name(const Story& story, const When& moment);
bool matches(const When& trigger, const When& raised);
std::string named_text(const std::map<std::string, std::string>& texts, std::string_view name, std::string_view map_id);

// A story name: the story's entry, else "#" and the number.
std::string army_name(const Story& story, std::uint8_t army);
std::string building_name(const Story& story, std::uint16_t building);

}  // namespace rules::triggers::compile
