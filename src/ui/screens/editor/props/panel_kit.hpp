// What the three property panels share: the frame and form of a panel, its
// scrolling, its delete button and the comparison that makes the answer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/rules/world/map_bytes.hpp"
#include "ui/screens/editor/form/form.hpp"
#include "ui/screens/editor/props/props.hpp"

namespace ui::editor::props::kit {

// The factions of a faction picker, 1 to 4.
form::Options faction_options();

// The faction picker, "Attitudes from the faction's row" and the four attitudes.
void faction_rows(form::Form& f, uint8_t& faction, std::array<int8_t, 4>& attitudes, const qm::qmm::Scenario& s);

// A field the map model knows only by byte, edited through a form row as a
// value of type T and written back when the row changed it.
template <class T, class R, class Row>
void edit_byte(R& record, rules::world::map_bytes::Field f, Row&& row) {
    T v = T(rules::world::map_bytes::get(record, f));
    const T before = v;
    row(v);
    if (v != before) rules::world::map_bytes::set(record, f, int64_t(v));
}

struct Body {
    form::Form form;
    shell::Rect content;
};
// Shows the key, draws the frame (with tabs, or none for a point) and makes
// the form over the content, scrolled.
Body begin(PanelState& state, std::string key, shell::Rect panel, std::string_view title,
           std::span<const std::string_view> tabs);
// The wheel over the content, then the scroll limited to what was laid out.
void scroll(PanelState& state, const Body& body);
// The panel's delete button; true when clicked.
bool delete_button(shell::Rect panel, std::string_view label);

// The answer of a panel: the deletion when its button was clicked, else the
// edited copy when it differs, keyed by the changed field.
template <class R, class Edit, class Delete>
PanelResult answer(PanelState& state, const Body& body, shell::Rect panel, std::string_view delete_label, R copy,
                   const R& record, Edit edit, Delete remove) {
    scroll(state, body);
    if (delete_button(panel, delete_label)) return std::pair{::editor::command::Command(remove), std::string()};
    if (copy == record) return std::nullopt;
    std::string key = body.form.changed.value_or("edit");
    return std::pair{::editor::command::Command(edit(std::move(copy))), std::move(key)};
}

}  // namespace ui::editor::props::kit
