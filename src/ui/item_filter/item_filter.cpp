#include "ui/item_filter/item_filter.hpp"

#include <algorithm>

#include "local/local.hpp"
#include "search/unicode.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/shell/keys.hpp"
#include "ui/text_edit/text_edit.hpp"
#include "ui/widgets/fields.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::item_filter {

namespace {

struct Focused {
    uint64_t id = 0;
    text_edit::TextEdit edit;
};
inline constinit local::Local<std::optional<Focused>> FOCUSED{[] { return std::optional<Focused>(); }};

}  // namespace

bool focused(std::string_view id) {
    const auto& f = FOCUSED.slot();
    return f && f->id == widgets::field_id(id);
}

FieldOut field_hinted(std::string_view id, std::string& filter, shell::Rect r, size_t shown, size_t total,
                      std::string_view hint) {
    FieldOut out;
    const uint64_t fid = widgets::field_id(id);
    std::optional<Focused>& f = FOCUSED.slot();
    const bool ctrl_f = widgets::shortcut_held() && widgets::key(uint16_t(shell::Key::F));
    if ((widgets::pointer_in(r.x, r.y, r.w, r.h) && widgets::clicked()) || ctrl_f) {
        f = Focused{fid, {}};
        f->edit.caret = f->edit.anchor = filter.size();
    } else if (f && f->id == fid && widgets::clicked() && !widgets::pointer_in(r.x, r.y, r.w, r.h)) {
        f.reset();
    }
    const bool has = f && f->id == fid;
    if (has) {
        out.used_keys = true;
        if (widgets::esc_pressed()) {
            filter.clear();
            f.reset();
        } else {
            std::vector<char32_t> typed = widgets::typed_chars();
            if (widgets::shortcut_held()) typed.clear();
            widgets::EditOptions options = widgets::text_options(false);
            options.max_chars = widgets::FILTER_CHARS;
            const widgets::EditResult e = widgets::edit_keys(filter, f->edit, typed, options);
            out.enter = e.enter && !search::unicode::trim(filter).empty();
        }
    } else if (!filter.empty() && widgets::esc_pressed()) {
        filter.clear();
        out.used_keys = true;
    }
    chrome::fill(r, {0.05f, 0.04f, 0.03f, 0.85f});
    chrome::outline(r, 1, has ? shell::Color{1.0f, 0.82f, 0.42f, 1} : shell::Color{0.45f, 0.42f, 0.36f, 1});
    const float size = std::max(9.0f, r.h * 0.6f);
    const std::string counts = std::to_string(shown) + "/" + std::to_string(total);
    const float cw = widgets::measure(counts, size).width;
    widgets::text(counts, {0.65f, 0.62f, 0.55f, 1}, r.x + r.w - cw - 6, r.y + r.h * 0.72f, size);
    const float room = r.w - cw - 18;
    if (filter.empty() && !has)
        widgets::text_fit(hint, {0.65f, 0.62f, 0.55f, 1}, r.x + 6, r.y + r.h * 0.72f, room, size);
    else
        widgets::text_fit(filter + (has && widgets::caret_blink_on() ? "|" : ""), {0.96f, 0.91f, 0.76f, 1}, r.x + 6,
                          r.y + r.h * 0.72f, room, size);
    return out;
}

}  // namespace ui::item_filter
