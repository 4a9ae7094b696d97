#include "ui/screens/editor/terrain_names.hpp"

#include "core/i18n/tr.hpp"

namespace ui::editor {

std::string_view terrain_name(uint8_t code) { return i18n::tr(TERRAIN_NAMES[code & 15]); }

}  // namespace ui::editor
