// The "Save selection as stamp" window's content: the name being typed,
// checked by the stamp-name rule, and the answer of this frame.
#pragma once

#include <cstdint>
#include <string>

namespace ui::studio::map_tab {

enum class StampAnswer : uint8_t { None, Save, Cancel };

StampAnswer stamp_form(std::string& name);

}  // namespace ui::studio::map_tab
