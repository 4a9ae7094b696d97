#include "authoring/studio/place/place.hpp"

#include "authoring/studio/workspace.hpp"

namespace studio::place {

std::optional<std::string> place(Workspace& workspace, const Placement& placement) {
    const std::string fragment = "[[object]]\nkind = " + toml_doc::edit::quoted(placement.item) + "\ncell = [" +
                                 std::to_string(placement.x) + ", " + std::to_string(placement.y) + "]\n";
    edit::Locator at{"maps/" + placement.map + "/map.toml", edit::Kind::Object, std::nullopt, 0};
    return workspace.apply(edit::Edit{edit::Edit::Add{std::move(at), fragment}});
}

}  // namespace studio::place
