#include "ui/screens/studio/rows/rows.hpp"

#include <imgui.h>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace ui::studio::rows {

void reset_all_button(commands::Overrides& overrides, std::optional<KeyNote>& note) {
    if (gui_host::button(i18n::tr("Reset all"), 0, 0, !overrides.empty())) {
        overrides.clear();
        note.reset();
    }
}

void burn_confirmation(std::optional<bool>& answer) {
    gui_host::label(
        i18n::tr("Forests become dead trees and the ground above water becomes scorched land. One undo step."));
    ImGui::BeginGroup();
    burn_buttons(answer);
    ImGui::EndGroup();
}

void burn_buttons(std::optional<bool>& answer) {
    if (gui_host::button(i18n::tr("Burn"))) answer = true;
    ImGui::SameLine();
    // Drawn in every frame, after a Burn too: both in one frame answer no.
    if (gui_host::button(i18n::tr("Cancel"))) answer = false;
}

void problem_details(const pack::diag::Diagnostic& problem, const std::function<void()>& first_line) {
    ImGui::BeginGroup();
    if (first_line) first_line();
    ImGui::EndGroup();
    gui_host::label(problem.message);
    if (problem.hint)
        gui_host::label_colored(i18n::fill(i18n::tr("Hint: {hint}"), {{"hint", *problem.hint}}), theme::WEAK);
}

}  // namespace ui::studio::rows
