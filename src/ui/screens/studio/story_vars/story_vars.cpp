#include "ui/screens/studio/story_vars/story_vars.hpp"

#include "core/i18n/tr.hpp"

namespace ui::studio::story_vars {

// The start value's own type decides; a flag always starts true or false.
std::string kind_and_start(bool, const pack::triggers::VarValue& start) {
    if (const auto* b = std::get_if<pack::triggers::Bool>(&start))
        return std::string(i18n::tr("flag")) + ": " + std::string(i18n::tr(b->value ? "yes" : "no"));
    return std::string(i18n::tr("number")) + ": " + std::to_string(std::get<pack::triggers::Int>(start).value);
}

}  // namespace ui::studio::story_vars
