// Where the editor screen hosts its forms: the selected record's property
// panel with its close button, and the events and scenario settings windows
// with what their answers do.
#include <algorithm>

#include "authoring/editor/events.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/screens/editor/look.hpp"

namespace ui::editor {

namespace {

using shell::Rect;
using Kind = ::editor::doc::Selection::Kind;
namespace cmd = ::editor::command;

bool is_delete(const cmd::Command& c) {
    return std::holds_alternative<cmd::DeleteBuilding>(c) || std::holds_alternative<cmd::DeleteArmy>(c) ||
           std::holds_alternative<cmd::DeletePoint>(c);
}

}  // namespace

bool close_box(Rect r) {
    const uint32_t st = widgets::button_state_in(r, r, true);
    chrome::fill(r, st & widgets::HOVERED ? look::HIGHLIGHT : look::PANEL);
    chrome::outline(r, 1, look::OUTLINE);
    widgets::text_centered("x", look::TEXT, r.x + r.w / 2, r.y + r.h / 2 + 5, 15);
    return st & widgets::CLICKED;
}

void EditorScreen::property_panel(const Frame& f) {
    const Rect r = f.props();
    const float s = f.s;
    const auto& sc = doc.scenario();
    const auto sel = tools.selection;
    const props::Context ctx{&names_in_use(), content.get(), &palette};
    props::PanelResult result;
    if (sel.kind == Kind::Building) result = props::building_panel(panel, sc, sel.id, ctx, r);
    else if (sel.kind == Kind::Army && sel.id <= 255) result = props::army_panel(panel, sc, uint8_t(sel.id), ctx, r);
    else if (sel.kind == Kind::Point && sel.id <= 255) result = props::point_panel(panel, sc, uint8_t(sel.id), r);
    else return;
    if (close_box({390 - 26 * s, f.T + 14, 26 * s, 24 * s})) {
        tools.selection = {};
        widgets::CLAIMED.slot() = true;
        return;
    }
    if (!result) return;
    const bool removed = is_delete(result->first);
    apply(std::move(result->first), result->second);
    // The deleted record's panel goes with it, as the Delete key does.
    if (removed) tools.selection = {};
}

bool EditorScreen::events_window() {
    const events::EventsAction a = events::window(events, doc.scenario(), names_in_use());
    if (const auto* ap = std::get_if<events::action::Apply>(&a)) {
        auto r = doc.apply_merging(ap->command,
                                   ap->merge_key.empty() ? std::nullopt : std::optional<std::string>(ap->merge_key));
        if (!r) {
            status = i18n::fill(i18n::tr("Refused: {e}."), {{"e", r.error().text()}});
        } else if (r->created && (std::holds_alternative<cmd::NewEvent>(ap->command) ||
                                  std::holds_alternative<cmd::DuplicateEvent>(ap->command))) {
            // The new event is chosen and shown, whatever the filters hid.
            events.selected = uint16_t(*r->created);
            events.filter = {};
            status = i18n::fill(i18n::tr("Event {id} made."), {{"id", *r->created}});
        }
        check_selection();
    } else if (const auto* d = std::get_if<events::action::Delete>(&a)) {
        const auto refs = ::editor::events::references_to(doc.scenario(), d->event);
        if (refs.empty()) {
            (void)run(then::DeleteEvent{d->event});
            return true;
        }
        std::string list;
        for (size_t i = 0; i < std::min<size_t>(refs.size(), 6); ++i) list += (i ? ", " : "") + refs[i].text();
        const std::string question =
            refs.size() <= 6
                ? i18n::fill(i18n::tr("Event {id} is still used by {list}. Delete it and clear those references?"),
                             {{"id", d->event}, {"list", list}})
                : i18n::fill(i18n::tr("Event {id} is still used by {list} and {more} more. Delete it and clear those "
                                      "references?"),
                             {{"id", d->event}, {"list", list}, {"more", refs.size() - 6}});
        modal = modal::Confirm{question, then::DeleteEvent{d->event}};
    } else if (const auto* st = std::get_if<events::action::Status>(&a)) {
        status = st->text;
    } else if (std::holds_alternative<events::action::Close>(a)) {
        return false;
    }
    return true;
}

bool EditorScreen::settings_window() {
    const scenario_settings::SettingsAction a =
        scenario_settings::window(settings_state, doc.scenario(), names_in_use());
    if (const auto* ap = std::get_if<scenario_settings::action::Apply>(&a)) {
        apply(ap->command, ap->merge_key);
    } else if (const auto* p = std::get_if<scenario_settings::action::PickStart>(&a)) {
        tools.tool = ::editor::tools::Start{p->hero_class};
        tools.drag = {};
        status = std::string(i18n::tr("Click the hero's start cell on the map."));
        return false;
    } else if (std::holds_alternative<scenario_settings::action::Close>(a)) {
        return false;
    }
    return true;
}

}  // namespace ui::editor
