// Which file a map's new triggers go to, and names not yet taken.
#include <algorithm>

#include "authoring/studio/story/story.hpp"

namespace studio::story {

std::pair<std::string, std::optional<Step>> trigger_file(const pack::load::Package& package, std::string_view map) {
    for (const auto& t : package.triggers)
        if (t.value.map == map) return {t.file, std::nullopt};
    std::string path = "triggers/" + std::string(map) + ".toml";
    if (package.files.files.contains(path)) return {path, std::nullopt};
    return {path, Step{Step::Create{path, trigger_file_head(map)}}};
}

std::string trigger_file_head(std::string_view map) {
    return "# The triggers of the map " + std::string(map) + ": when the story moves, and what it does.\n";
}

std::string free_name(const std::vector<std::string>& names, std::string_view base) {
    const auto taken = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    std::string name(base);
    for (std::size_t n = 2; taken(name); ++n) name = std::string(base) + "_" + std::to_string(n);
    return name;
}

std::string free_trigger_id(const std::vector<pack::load::Located<pack::triggers::Trigger>>& triggers,
                            const std::vector<std::string>& also) {
    const auto taken = [&](const std::string& id) {
        return std::find(also.begin(), also.end(), id) != also.end() ||
               std::any_of(triggers.begin(), triggers.end(), [&](const auto& t) { return t.value.id == id; });
    };
    std::string id;
    for (std::size_t n = 1; id = "trigger_" + std::to_string(n), taken(id); ++n) {
    }
    return id;
}

bool is_story_file(std::string_view path) {
    return (path.starts_with("triggers/") || path.starts_with("dialogs/")) && path.ends_with(".toml");
}

}  // namespace studio::story
