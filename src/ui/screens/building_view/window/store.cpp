// The store tab: the building's stored items above the hero's pack, each
// a grid of cells over the source game's inventory tiles; a click on a
// stored item takes it into the pack.
#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

struct GridPick {
    std::optional<size_t> hovered, clicked;
};

GridPick item_grid_in(Pane& p, Rect area, const std::vector<std::optional<uint32_t>>& entries, size_t& scroll,
                      bool clickable, std::vector<Rect>* cells_out) {
    const float k = chrome::k();
    const ItemGrid g = item_grid(area.w, area.h, k, entries.size());
    widgets::swipe_rows(area, g.cell);
    if (display::DP > 0) widgets::note_finger_target(area);
    if (widgets::pointer_in(area.x, area.y, area.w, area.h) && !frame_input::HELD.slot()) {
        const float wheel = widgets::wheel();
        if (wheel > 0 && scroll > 0) --scroll;
        else if (wheel < 0 && scroll + g.rows < g.total) ++scroll;
    }
    widgets::scrollbar_always({area.x + 4 * k + float(g.columns) * g.cell, area.y, 12 * k, float(g.rows) * g.cell},
                              scroll, g.rows, g.total);
    scroll = std::min(scroll, g.total - g.rows);
    const std::optional<chrome::Texture> tiles = chrome::win("Inventory");
    GridPick out;
    for (size_t r = 0; r < g.rows; ++r)
        for (size_t c = 0; c < g.columns; ++c) {
            const Rect cell{area.x + float(c) * g.cell, area.y + float(r) * g.cell, g.cell, g.cell};
            // The tile by (column mod 5, row mod 5), as the source game lays its sheet.
            if (tiles && tiles->w >= 5 && tiles->h >= 5) {
                const float tw = float(tiles->w) / 5, th = float(tiles->h) / 5;
                sharp::draw(tiles->id, cell.x, cell.y, {1, 1, 1, 1},
                            sharp::DrawParams::sized(cell.w, cell.h,
                                                     Rect{float(c % 5) * tw, float((scroll + r) % 5) * th, tw, th}));
            } else {
                chrome::surface_alpha(cell, 0, 1);
                chrome::outline(cell, 1, {0.45f, 0.35f, 0.25f, 1});
            }
            const size_t index = (scroll + r) * g.columns + c;
            if (cells_out) cells_out->push_back(cell);
            if (index >= entries.size() || !entries[index]) continue;
            p.assets.draw_item(*entries[index], cell.x + 2, cell.y + 2, std::max(cell.w - 4, 1.0f));
            if (widgets::pointer_in(cell.x, cell.y, cell.w, cell.h)) {
                chrome::outline(cell, 2, {0.95f, 0.78f, 0.30f, 1});
                out.hovered = index;
                if (clickable && fresh_press()) out.clicked = index;
            }
        }
    return out;
}

}  // namespace

void store_pane(Pane& p) {
    const float k = chrome::k();
    const std::vector<uint32_t> store = p.game.store_here();
    const rules::content::Content& c = *p.game.content;
    const shell::Size screen = widgets::screen_size();
    const bool up = display::DP > 0 && screen.h > screen.w;
    static constexpr float LOWER_Y[4] = {327.35f, 747.35f, 606.0f, 327.35f};
    const float ly = up ? LOWER_Y[std::min<uint8_t>(window_layout::STACK.slot(), 3)] : 327.35f;
    const Rect pack_area{p.win.x + (up ? 2 : 248) * k + 8 * k, p.win.y + ly * k + 8 * k, 586 * k - 16 * k,
                         270.65f * k - 16 * k};
    const Rect upper = window_layout::upper(p.win);
    const Rect store_area{upper.x + 8 * k, upper.y + 8 * k, upper.w - 16 * k, upper.h - 16 * k};
    const GridPick in_pack = item_grid_in(p, pack_area, p.game.pack.cells(), p.view.pack_scroll, false, nullptr);
    std::vector<std::optional<uint32_t>> stored(store.begin(), store.end());
    const GridPick in_store =
        item_grid_in(p, store_area, stored, p.view.store_scroll, true, &LAYOUT.slot().store_cells);
    if (in_store.clicked && *in_store.clicked < store.size()) {
        auto taken = p.game.take_from_store(*in_store.clicked);
        if (taken) {
            if (const auto* item = c.try_item(taken.value()))
                audio::cue(audio::CueKind::Item, uint8_t(qm::data::ArtefactType::Value(item->type)));
            p.notice.reset();
        } else {
            p.notice = service_error(taken.error().kind, int32_t(taken.error().price));
        }
    }
    hint_strip(p.win, i18n::tr("Click an item to take it into your pack."), {0.4f, 1.0f, 0.8f, 1});
    std::optional<uint32_t> tip;
    if (in_store.hovered && *in_store.hovered < store.size()) tip = store[*in_store.hovered];
    else if (in_pack.hovered) tip = p.game.pack.cells()[*in_pack.hovered];
    if (tip)
        if (const auto* item = c.try_item(*tip))
            widgets::queue_later(false, {{std::string(item->name), {0.95f, 0.78f, 0.30f, 1}}});
}

}  // namespace ui::building_view
