#include "ui/screens/editor/editor_screen.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/text/utf8.hpp"
#include "formats/qm/install/find.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/palette_panel.hpp"
#include "ui/screens/editor/terrain_names.hpp"
#include "ui/screens/editor/toolbar.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"

namespace ui::editor {

namespace {

using shell::Key;
using Kind = ::editor::doc::Selection::Kind;

uint16_t key_code(Key k) { return uint16_t(k); }
bool pressed(Key k) { return frame_input::is_key_pressed(key_code(k)); }
bool down(Key k) { return frame_input::is_key_down(key_code(k)); }
bool control_held() { return down(Key::LeftControl) || down(Key::RightControl); }
bool shift_held() { return down(Key::LeftShift) || down(Key::RightShift); }

bool inside(shell::Rect r, shell::Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

void clamp_centre(canvas::Cam& cam, const qm::qmm::Scenario& s) {
    cam.cx = std::clamp(cam.cx, 0.0f, float(s.header.width));
    cam.cy = std::clamp(cam.cy, 0.0f, float(s.header.height));
}

}  // namespace

shell::Rect Frame::find() const {
    const float w = std::clamp(W - 300 - 422, 280.0f, 430.0f);
    return {W - 300 - w - 8, T + 8, w, 24 * (s - 1) + 312};
}

Frame Frame::now() {
    const shell::Size sc = widgets::screen_size();
    Frame f;
    f.s = text_scale();
    f.W = float(sc.w), f.H = float(sc.h);
    f.T = top().height;
    return f;
}

EditorScreen EditorScreen::make(qm_art::QmArt* art, std::shared_ptr<const rules::content::Content> install,
                                std::shared_ptr<const rules::content::Content> built_in) {
    EditorScreen e;
    if (art) {
        e.palette = ::editor::palette::Palette::from_sprites_of(art->map_objects());
        if (const auto* inst = art->install()) {
            if (auto maps = qm::install::find_path(inst->folder, "Maps_Rus")) e.game_maps = maps.value();
        }
    }
    if (e.palette.objects.empty()) e.palette = ::editor::palette::Palette::fallback();
    e.content = install ? install : built_in;
    const auto& p = e.palette;
    if (p.has_object(9, 0)) {
        e.object_class = 9, e.object_sprite = 0;
    } else {
        const auto nine = std::find_if(p.objects.begin(), p.objects.end(), [](const auto& o) { return o.first == 9; });
        const auto pick = nine != p.objects.end() ? nine : p.objects.begin();
        if (pick != p.objects.end()) e.object_class = pick->first, e.object_sprite = pick->second;
    }
    if (p.picture(3, 0)) {
        e.building_type = 3, e.building_picture = 0;
    } else {
        const auto three =
            std::find_if(p.buildings.begin(), p.buildings.end(), [](const auto& b) { return b.picture_type == 3; });
        const auto pick = three != p.buildings.end() ? three : p.buildings.begin();
        if (pick != p.buildings.end()) e.building_type = pick->picture_type, e.building_picture = pick->variant;
    }
    e.status = std::string(i18n::tr("New 50 x 50 map. Maps are saved to your own folder; see Save as."));
    if (install) e.install_names = ::editor::palette::Names::from_content(*install);
    if (e.content) e.names = ::editor::palette::Names::from_content(*e.content);
    e.user_maps = ::editor::files::user_maps_dir();
    return e;
}

void EditorScreen::pick_tool(ToolKind kind) {
    namespace tl = ::editor::tools;
    switch (kind) {
        case ToolKind::Select: tools.tool = tl::Select{}; break;
        case ToolKind::Terrain:
            tools.tool = tl::Terrain{terrain_mode == 1   ? tl::Terrain::Mode::Fill
                                     : terrain_mode == 2 ? tl::Terrain::Mode::Rectangle
                                                         : tl::Terrain::Mode::Brush,
                                     terrain_size, terrain_code};
            break;
        case ToolKind::Objects: tools.tool = tl::Objects{object_size, object_class, object_sprite}; break;
        case ToolKind::Erase: tools.tool = tl::Erase{erase_size, erase_filter}; break;
        case ToolKind::Building: tools.tool = tl::Building{building_type, building_type, building_picture}; break;
        case ToolKind::Army: tools.tool = tl::Army{}; break;
        case ToolKind::Point: tools.tool = tl::Point{point_lantern}; break;
    }
    tools.drag = {};
}

void EditorScreen::rebuild_tool() {
    namespace tl = ::editor::tools;
    const auto& t = tools.tool;
    if (std::holds_alternative<tl::Terrain>(t)) pick_tool(ToolKind::Terrain);
    else if (std::holds_alternative<tl::Objects>(t)) pick_tool(ToolKind::Objects);
    else if (std::holds_alternative<tl::Erase>(t)) pick_tool(ToolKind::Erase);
    else if (std::holds_alternative<tl::Building>(t)) pick_tool(ToolKind::Building);
    else if (std::holds_alternative<tl::Point>(t)) pick_tool(ToolKind::Point);
}

void EditorScreen::check_selection() {
    const auto& s = doc.scenario();
    const auto& sel = tools.selection;
    const size_t count = sel.kind == Kind::Building ? s.buildings.size()
                         : sel.kind == Kind::Army   ? s.armies.size()
                         : sel.kind == Kind::Point  ? s.points.size()
                                                    : 0;
    if (sel.kind != Kind::Nothing && (sel.id < 1 || sel.id > count)) tools.selection = {};
}

void EditorScreen::open_check() {
    issues = doc.issues(install_names ? &*install_names : nullptr, &palette);
    modal = modal::Check{};
}

bool EditorScreen::apply(::editor::command::Command c, std::string_view merge_key) {
    auto r = doc.apply_merging(std::move(c), merge_key.empty() ? std::nullopt : std::optional<std::string>(merge_key));
    if (!r) status = i18n::fill(i18n::tr("Refused: {e}."), {{"e", r.error().text()}});
    check_selection();
    return bool(r);
}

void EditorScreen::set_doc(::editor::doc::EditorDoc d) {
    doc = std::move(d);
    tools.message.reset();
    tools.selection = {};
    tools.drag = {};
    cam.reset();
    issues.clear();
    find_cache.reset();
    events = {};
    // The caches are keyed by revision, which a new document starts again.
    overview.reset();
    rows.reset();
    pressing = false;
    tool_cell.reset();
}

EditorAction EditorScreen::run(const Then& then) {
    return std::visit(
        [&](const auto& t) -> EditorAction {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, then::NewMap>) {
                set_doc(::editor::doc::EditorDoc::new_map(t.width, t.height, t.ground));
                status = i18n::fill(i18n::tr("New {w} x {h} map."), {{"w", t.width}, {"h", t.height}});
            } else if constexpr (std::is_same_v<T, then::Open>) {
                open_file(t.path);
            } else if constexpr (std::is_same_v<T, then::Leave>) {
                return action::Leave{};
            } else if constexpr (std::is_same_v<T, then::DeleteEvent>) {
                // A refusal keeps its own status line.
                if (apply(::editor::command::DeleteEvent{t.id}, ""))
                    status = i18n::fill(
                        i18n::tr("Deleted event {id}; later events moved up one and every reference followed."),
                        {{"id", t.id}});
                modal = modal::Events{};
            } else {
                save(t.name, t.into_game, t.confirmed);
            }
            return action::Stay{};
        },
        then);
}

EditorAction EditorScreen::guarded(const Then& then) {
    if (doc.dirty() && !doc.untouched()) {
        modal = modal::Confirm{std::string(i18n::tr("The map has unsaved changes. Discard them?")), then};
        return action::Stay{};
    }
    return run(then);
}

void EditorScreen::keyboard(const Frame& f) {
    namespace tl = ::editor::tools;
    if (control_held()) {
        if (pressed(Key::Z)) {
            if (shift_held()) doc.redo();
            else doc.undo();
            check_selection();
        } else if (pressed(Key::Y)) {
            doc.redo();
            check_selection();
        } else if (pressed(Key::S)) {
            if (shift_held()) open_save_as();
            else quick_save();
        } else if (pressed(Key::O)) {
            modal = modal::Open{};
        } else if (pressed(Key::N)) {
            modal = modal::NewMap{};
        } else if (pressed(Key::F)) {
            if (!find_open) find_open = true, find_scroll = 0;
            widgets::take_focus("find:query");
        }
        return;
    }
    if (pressed(Key::F3)) {
        find_next(shift_held());
        return;
    }
    if (pressed(Key::Delete)) {
        tools.delete_selected(doc);
        check_selection();
    }
    if (pressed(Key::Escape)) {
        if (find_open) find_open = false;
        else if (tools.selection.kind == Kind::Nothing) pick_tool(ToolKind::Select);
        else tools.selection = {};
    }
    static constexpr std::pair<Key, ToolKind> TOOL_KEYS[] = {{Key::V, ToolKind::Select},   {Key::T, ToolKind::Terrain},
                                                             {Key::O, ToolKind::Objects},  {Key::E, ToolKind::Erase},
                                                             {Key::B, ToolKind::Building}, {Key::A, ToolKind::Army},
                                                             {Key::P, ToolKind::Point}};
    for (const auto& [k, kind] : TOOL_KEYS)
        if (pressed(k)) pick_tool(kind);
    if (pressed(Key::G)) show_grid = !show_grid;
    if (pressed(Key::H)) show_hills = !show_hills;
    if (pressed(Key::R)) show_patrols = !show_patrols;
    if (!cam) return;
    const auto& s = doc.scenario();
    const float step = 600 * clock::frame_dt();
    float dx = 0, dy = 0;
    if (down(Key::Left)) dx -= step;
    if (down(Key::Right)) dx += step;
    if (down(Key::Up)) dy -= step;
    if (down(Key::Down)) dy += step;
    if (dx != 0 || dy != 0) {
        cam->cx += dx / (canvas::CELL_W * cam->zoom);
        cam->cy += dy / (canvas::CELL_H * cam->zoom);
        clamp_centre(*cam, s);
    }
    if (pressed(Key::Equal) || pressed(Key::KpAdd))
        cam->zoom = std::clamp(cam->zoom * 1.25f, canvas::MIN_ZOOM, canvas::MAX_ZOOM);
    if (pressed(Key::Minus) || pressed(Key::KpSubtract))
        cam->zoom = std::clamp(cam->zoom * 0.8f, canvas::MIN_ZOOM, canvas::MAX_ZOOM);
    if (pressed(Key::Home)) {
        const shell::Rect c = f.canvas();
        const float mw = float(s.header.width), mh = float(s.header.height);
        cam->cx = mw / 2, cam->cy = mh / 2;
        const float z = std::min(c.w / (mw * canvas::CELL_W), c.h / (mh * canvas::CELL_H));
        cam->zoom = std::isfinite(z) ? std::clamp(z, canvas::MIN_ZOOM, canvas::MAX_ZOOM) : canvas::MAX_ZOOM;
    }
}

void EditorScreen::canvas_input(const Frame& f, bool props_shown) {
    if (!cam) return;
    const shell::Vec2 p = canvas::pointer();
    const bool blocked = widgets::BLOCKED.slot() || frame_input::HELD.slot();
    const shell::Rect pr = f.props();
    const bool over = inside(f.canvas(), p) && !(props_shown && inside(pr, p)) && !(find_open && inside(f.find(), p));
    const auto& s = doc.scenario();
    // 1. Wheel zoom about the pointer.
    if (over && !blocked) {
        const float w = frame_input::mouse_wheel().y;
        if (w > 0) cam->zoom_at(1.12f, p.x, p.y);
        else if (w < 0) cam->zoom_at(0.89285713f, p.x, p.y);
    }
    // 2. Panning: a press of the secondary or the middle button over the
    // canvas, followed until it is let go.
    for (const auto& [pan, button] : {std::pair{&pan_right, uint8_t(2)}, std::pair{&pan_middle, uint8_t(1)}}) {
        const widgets::PressFrame pf = widgets::follow_press(*pan, canvas::ANYWHERE, 0, button);
        if (pf.began && (!over || blocked)) {
            pan->active = false;
            continue;
        }
        if (pf.moved.x == 0 && pf.moved.y == 0) continue;
        cam->cx -= pf.moved.x / (canvas::CELL_W * cam->zoom);
        cam->cy -= pf.moved.y / (canvas::CELL_H * cam->zoom);
        clamp_centre(*cam, s);
    }
    // 3. to 6. The primary button drives the tool: the press, the drag
    // while held, the release in the frame it comes (a quick click's own).
    const auto [cx, cy] = canvas::cell_at(*cam, p.x, p.y);
    bool acted = false;
    const widgets::PressFrame press = widgets::follow_press(tool_press, canvas::ANYWHERE, 0);
    if (press.began && (!over || blocked)) tool_press.active = false;
    if (press.began && over && !blocked) {
        widgets::clear_focus();
        pressing = true;
        tool_cell = std::pair{cx, cy};
        const auto* start = std::get_if<::editor::tools::Start>(&tools.tool);
        const bool starting = start != nullptr;
        const uint8_t hero = start ? start->hero_class : 0;
        const uint64_t was = doc.revision();
        tools.press(doc, palette, cx, cy);
        // The pick's request leaves the status line once the start is set.
        if (starting && doc.revision() != was) {
            static constexpr const char* CLASSES[] = {"Knight", "Archmage", "Ranger"};
            status = i18n::fill(i18n::tr("The {class} starts at ({x}, {y})."),
                                {{"class", i18n::tr(CLASSES[std::min<uint8_t>(hero, 2)])}, {"x", cx}, {"y", cy}});
        }
        acted = true;
    } else if (pressing && press.held && !frame_input::HELD.slot()) {
        if (!tool_cell || *tool_cell != std::pair{cx, cy}) {
            tool_cell = std::pair{cx, cy};
            tools.drag_to(doc, cx, cy);
        }
    }
    if (pressing && press.ended) {
        pressing = false;
        tools.release(doc, cx, cy);
        acted = true;
    }
    if (acted) {
        if (tools.message)
            status = i18n::fill(i18n::tr("Refused: {m}."), {{"m", *std::exchange(tools.message, std::nullopt)}});
        if (tools.selection.kind != Kind::Nothing && !std::holds_alternative<::editor::tools::Select>(tools.tool))
            panel.tab = 0;
        check_selection();
    }
}

EditorAction EditorScreen::top_bar(const Frame& f, qm_art::QmArt*) {
    const float s = f.s;
    chrome::fill({0, 0, f.W, f.T}, look::TOP_BAR);
    chrome::fill({0, f.T, f.W, 1}, look::OUTLINE);
    const Top t = top();
    const std::vector<std::string> labels = bar_labels();
    std::optional<size_t> clicked;
    for (const BarEntry& e : t.layout.entries) {
        const shell::Rect r{e.x, float(e.row) * (28 * s + 4) + 8, e.width, 28 * s};
        const bool enabled = e.label == 4   ? game_maps.has_value()
                             : e.label == 5 ? !doc.undo_list().empty()
                             : e.label == 6 ? !doc.redo_list().empty()
                                            : true;
        if (widgets::small_button(labels[e.label], enabled, r)) clicked = e.label;
        if ((e.label == 5 || e.label == 6) && enabled && widgets::pointer_in(r.x, r.y, r.w, r.h)) {
            const auto& list = e.label == 5 ? doc.undo_list() : doc.redo_list();
            widgets::tooltip({{std::string(i18n::tr(list.back().label)), widgets::LIGHT}});
        }
    }
    // The title on the lowest row with room, right-aligned.
    const std::string title = (doc.dirty() ? "* " : "") + doc.suggested_name() + "  (" +
                              std::to_string(doc.scenario().header.width) + " x " +
                              std::to_string(doc.scenario().header.height) + ")";
    const float tw = widgets::measure(title, 18).width;
    for (size_t row = t.layout.rows; row-- > 0;) {
        float edge = 6;
        for (const BarEntry& e : t.layout.entries)
            if (e.row == row) edge = std::max(edge, e.x + e.width);
        if (edge + tw + 12 < f.W) {
            widgets::text(title, look::TEXT, f.W - tw - 10, 20 * s + (28 * s + 4) * float(row) + 8, 18);
            break;
        }
    }
    if (!clicked) return action::Stay{};
    switch (*clicked) {
        case 0: modal = modal::NewMap{}; break;
        case 1: modal = modal::Open{}; break;
        case 2: quick_save(); break;
        case 3: open_save_as(); break;
        case 4: save(doc.suggested_name(), true, {}); break;
        case 5:
            doc.undo();
            check_selection();
            break;
        case 6:
            doc.redo();
            check_selection();
            break;
        case 7: modal = modal::Settings{}; break;
        case 8: modal = modal::Events{}; break;
        case 9: open_check(); break;
        case 10: modal = modal::ChooseHero{}; break;
        default: return guarded(then::Leave{});
    }
    return action::Stay{};
}

namespace {

constexpr float STATUS_LINE = 20;

// The status in lines of the room: at spaces, and a word longer than a line
// (a deep path) at the last character that fits.
std::vector<std::string> status_lines(std::string_view text, float room) {
    std::vector<std::string> out;
    for (std::string line : widgets::wrap_cached(text, room, 16)) {
        while (widgets::measure(line, 16).width > room) {
            size_t fit = widgets::fitting_prefix(line, room, 16);
            if (fit == 0) (void)::text::next_utf8(line, fit);  // one character a line at the least
            if (fit >= line.size()) break;
            out.push_back(line.substr(0, fit));
            line.erase(0, fit);
        }
        out.push_back(std::move(line));
    }
    if (out.empty()) out.emplace_back();
    return out;
}

}  // namespace

void EditorScreen::status_bar(const Frame& f, std::optional<std::pair<int32_t, int32_t>> hover) {
    chrome::fill({0, f.H - 26, f.W, 26}, look::STATUS_BAR);
    const auto& s = doc.scenario();
    std::vector<std::string> parts;
    if (hover && hover->first >= 0 && hover->second >= 0) {
        const uint32_t x = uint32_t(hover->first), y = uint32_t(hover->second);
        if (const auto code = s.terrain_at(x, y); code && x < s.header.width && y < s.header.height) {
            parts.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                            std::string(terrain_name(*code)));
            std::string here;
            for (const auto& o : s.objects) {
                if (o.x != x || o.y != y) continue;
                if (!here.empty()) here += ", ";
                here += ::editor::palette::object_class_label(o.object_class) + " " + std::to_string(o.sprite);
            }
            if (!here.empty()) parts.push_back(std::move(here));
        }
    }
    parts.push_back(i18n::fill(
        i18n::tr("buildings {b}, armies {a}, points {p}, events {e}"),
        {{"b", s.buildings.size()}, {"a", s.armies.size()}, {"p", s.points.size()}, {"e", s.events.size()}}));
    std::string left;
    for (size_t i = 0; i < parts.size(); ++i) left += (i ? "   |   " : "") + parts[i];
    widgets::text(left, look::OUTLINE, 8, f.H - 8, 16);
    if (status) {
        const float w = widgets::measure(*status, 16).width;
        const float x = std::max(f.W - 300 - w - 10, 0.45f * f.W);
        // A long message wraps upwards from the bar, over the bar's colour,
        // so all of it shows inside the window.
        const std::vector<std::string> lines = status_lines(*status, f.W - x - 8);
        const float above = STATUS_LINE * float(lines.size() - 1);
        if (above > 0) chrome::fill({x - 6, f.H - 26 - above, f.W - x + 6, above}, look::STATUS_BAR);
        for (size_t i = 0; i < lines.size(); ++i)
            widgets::text(lines[i], look::ACCENT, x, f.H - 8 - above + STATUS_LINE * float(i), 16);
    }
}

EditorAction EditorScreen::frame(qm_art::QmArt* art) {
    const Frame f = Frame::now();
    if (shell::Shell* sh = shell::active()) sh->gpu().clear(look::BACKGROUND);
    widgets::CLAIMED.slot() = false;
    const shell::Rect cv = f.canvas();
    if (!cam)
        cam = canvas::Cam{cv, float(doc.scenario().header.width) / 2, float(doc.scenario().header.height) / 2, 0.75f};
    cam->view = cv;
    const bool focused = widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
    if (!modal) {
        widgets::BLOCKED.slot() = widgets::popup_open();
        if (!focused && !widgets::popup_open()) keyboard(f);
    } else {
        widgets::BLOCKED.slot() = true;
    }
    const std::optional<chrome::Texture> tex = overview.texture(doc);
    const bool selected = tools.selection.kind != Kind::Nothing;
    canvas_input(f, selected);
    {
        widgets::Clip clip(cv);
        canvas::draw_map(doc, art, *cam, tex, rows);
    }
    std::optional<std::pair<int32_t, int32_t>> hover;
    if (!modal && inside(cv, canvas::pointer()))
        hover = canvas::cell_at(*cam, canvas::pointer().x, canvas::pointer().y);
    {
        widgets::Clip clip(cv);
        canvas::draw_overlays(doc, tools, palette, art, *cam, hover, {show_grid, show_hills, show_patrols});
    }
    chrome::fill({f.W - 300, f.T, 300, f.H - f.T - 26}, look::PANEL);
    if (auto to = canvas::minimap(doc, tex, cam, f.minimap(), minimap_press); to && cam)
        cam->cx = to->x, cam->cy = to->y;
    palette_panel::tool_panel(*this, art, f);
    if (selected && tools.selection.kind != Kind::Nothing) property_panel(f);
    if (find_open) find_panel(f);
    EditorAction out = top_bar(f, art);
    status_bar(f, hover);
    widgets::BLOCKED.slot() = widgets::popup_open();
    if (modal) {
        EditorAction a = modal_frame(art);
        if (!std::holds_alternative<action::Stay>(a)) out = std::move(a);
    }
    // The open drop-down list is drawn by the App's frame above everything.
    widgets::BLOCKED.slot() = false;
    widgets::fields_end_frame();
    return out;
}

bool notice_window(std::string_view title, std::string_view text) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h), k = chrome::k();
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.35f});
    const float size = 15 * k, step = 21 * k;
    const float w = std::min(560 * k, W - 16 * k);
    const auto lines = widgets::wrap(i18n::tr(text), w - 80 * k, size);
    const float h = std::min(150 * k + step * float(lines.size()), H - 16 * k);
    const game_look::WindowOut out =
        game_look::window_styled({(W - w) / 2, (H - h) / 2, w, h}, i18n::tr(title), 0, true);
    const shell::Rect c = out.content;
    for (std::size_t i = 0; i < lines.size(); ++i)
        widgets::shadow_text(lines[i], {0.96f, 0.91f, 0.76f, 1}, c.x + 24 * k, c.y + 34 * k + step * float(i), size);
    const float bw = 150 * k, bh = 30 * k;
    const bool ok = widgets::button(i18n::tr("OK"), true, {c.x + (c.w - bw) / 2, c.y + c.h - 16 * k - bh, bw, bh});
    return ok || out.closed || widgets::esc_pressed() || widgets::enter_pressed();
}

}  // namespace ui::editor
