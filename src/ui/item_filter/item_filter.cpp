#include "ui/item_filter/item_filter.hpp"

#include <algorithm>

#include "local/local.hpp"
#include "search/unicode.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/input/input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/text_edit/text_edit.hpp"
#include "ui/widgets/fields.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::item_filter {

namespace {

inline constinit local::Local<text_edit::TextEdit> EDIT{[] { return text_edit::TextEdit(); }};

bool focused(uint64_t id) {
    return widgets::FOCUS.with_borrow([&](const std::optional<widgets::Focus>& f) { return f && f->id == id; });
}

}  // namespace

Keys handle_keys(std::string_view field, std::string& text, shell::Rect r, const std::vector<uint16_t>& reserved) {
    Keys out;
    const uint64_t id = widgets::field_id(field);
    const bool ctrl_f = widgets::shortcut_held() && widgets::key(uint16_t(shell::Key::F));
    const bool inside = widgets::pointer_in(r.x, r.y, r.w, r.h);
    if ((inside && widgets::clicked()) || ctrl_f) {
        widgets::take_focus(field);
        EDIT.slot().caret = EDIT.slot().anchor = text.size();
    } else if (focused(id) && widgets::clicked() && !inside) {
        widgets::clear_focus();
    }
    if (focused(id)) {
        out.active = true;
        if (widgets::esc_pressed()) {
            text.clear();
            widgets::clear_focus();
            return out;
        }
        for (uint16_t k : reserved)
            if (input::is_key_pressed(k)) return out;
        std::vector<char32_t> typed = widgets::typed_chars();
        if (widgets::shortcut_held()) typed.clear();
        widgets::EditOptions options = widgets::text_options(false);
        options.max_chars = MAX_CHARS;
        const widgets::EditResult e = widgets::edit_keys(text, EDIT.slot(), typed, options);
        out.submitted = e.enter && !search::unicode::trim(text).empty();
    } else if (!text.empty() && widgets::esc_pressed()) {
        text.clear();
        out.active = true;
    }
    return out;
}

Keys field_hinted(std::string_view field, std::string& text, shell::Rect r, const std::vector<uint16_t>& reserved,
                  size_t found, size_t of, bool, std::string_view placeholder) {
    const Keys keys = handle_keys(field, text, r, reserved);
    const bool has = focused(widgets::field_id(field));
    chrome::fill(r, {0.05f, 0.04f, 0.03f, 0.85f});
    chrome::outline(r, 1, has ? shell::Color{1.0f, 0.82f, 0.42f, 1} : shell::Color{0.45f, 0.42f, 0.36f, 1});
    const float size = std::max(9.0f, r.h * 0.6f);
    const std::string counts = std::to_string(found) + "/" + std::to_string(of);
    const float cw = widgets::measure(counts, size).width;
    widgets::text(counts, {0.65f, 0.62f, 0.55f, 1}, r.x + r.w - cw - 6, r.y + r.h * 0.72f, size);
    const float room = r.w - cw - 18;
    if (text.empty() && !has)
        widgets::text_fit(placeholder, {0.65f, 0.62f, 0.55f, 1}, r.x + 6, r.y + r.h * 0.72f, room, size);
    else
        widgets::text_fit(text + (has && widgets::caret_blink_on() ? "|" : ""), {0.96f, 0.91f, 0.76f, 1}, r.x + 6,
                          r.y + r.h * 0.72f, room, size);
    return keys;
}

}  // namespace ui::item_filter
