#include "ui/screens/studio/map_tab/stamp_form.hpp"

#include <imgui.h>

#include "authoring/studio/region/region.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"

namespace ui::studio::map_tab {

StampAnswer stamp_form(std::string& name) {
    gui_host::label_wrapped(i18n::tr("The stamp is saved in this package and shows in the Stamps tab."), theme::TEXT);
    ImGui::SetNextItemWidth(260);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const std::string hint(i18n::tr("Stamp name"));
    typing::line("##studio-stamp-name", name, hint.c_str());
    const bool valid = ::studio::region::valid_name(name);
    if (!valid && !search::unicode::trim(name).empty())
        gui_host::label_colored(i18n::tr("Letters, digits, spaces, - and _ (up to 40)"), theme::rgb(160, 167, 178));
    StampAnswer answer = StampAnswer::None;
    if (gui_host::button(i18n::tr("Save"), 0, 0, valid)) answer = StampAnswer::Save;
    ImGui::SameLine();
    if (gui_host::button(i18n::tr("Cancel"))) answer = StampAnswer::Cancel;
    return answer;
}

}  // namespace ui::studio::map_tab
