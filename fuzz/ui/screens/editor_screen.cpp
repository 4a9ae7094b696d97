// The map editor's screen over any map, one view of it an input: a tool
// pressed (and let go) on the canvas, one tab of a building's, an army's or
// a point's property panel, one tab of the events window or of the
// scenario settings, the map check or the find panel. The map is the
// input's rest read as a map file (its reader's refusals skipped), or laid
// out record by record, so counts past their lists' room, types above 15,
// figures 0 and 13 and titles of up to 2,040 characters reach the screen.
// The screen draws its texts in the program's own fonts, as in play. A
// frame of the whole screen costs milliseconds, so an input draws one, or
// two for a tool let go. Nothing may crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "authoring/editor/doc.hpp"
#include "core/i18n/lang.hpp"
#include "fuzz/driver/bytes.hpp"
#include "fuzz/driver/lean_sanitizer.hpp"
#include "fuzz/driver/plain_schedule.hpp"
#include "fuzz/driver/quiet_shell.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/shell/frame_task.hpp"

namespace {

using fuzz_driver::Bytes;
using Kind = ::editor::doc::Selection::Kind;

// The views an input's first byte picks from, in this order.
constexpr uint8_t TOOLS = 7, BUILDING_TABS = 5, ARMY_TABS = 4, POINT_TABS = 1, EVENT_TABS = 6, SETTINGS_TABS = 7;
constexpr uint8_t BUILDINGS = TOOLS, ARMIES = BUILDINGS + BUILDING_TABS, POINTS = ARMIES + ARMY_TABS,
                  EVENTS = POINTS + POINT_TABS, SETTINGS = EVENTS + EVENT_TABS, CHECK = SETTINGS + SETTINGS_TABS,
                  FIND = CHECK + 1, VIEWS = FIND + 1;

// An object's cell: a byte, 255 standing for the far edge. The editor
// indexes objects by row down to the lowest one, so a row of 65,535 costs an
// index of that many rows; most inputs' objects stay near the map.
uint16_t object_cell(Bytes& b) {
    const uint8_t v = b.take();
    return v == 0xFF ? 0xFFFF : v;
}

qm::qmm::Scenario laid_out(Bytes& b) {
    qm::qmm::Scenario s;
    const uint32_t w = 1 + b.take() % 48, h = 1 + b.take() % 48;
    s.header.width = w, s.header.height = h;
    s.terrain.resize(size_t(w) * h);
    for (auto& t : s.terrain) t = b.take();
    for (auto& c : s.header.hero_classes) c.start_x = b.word(), c.start_y = b.word();
    for (uint8_t i = b.take() % 24; i > 0; --i)
        s.objects.push_back({object_cell(b), object_cell(b), b.take(), b.take()});
    for (uint8_t i = b.take() % 8; i > 0; --i) {
        qm::qmm::Building x;
        x.x = b.word(), x.y = b.word(), x.width = b.take(), x.height = b.take();
        x.type_code = b.take(), x.picture_type = b.take(), x.picture_variant = b.take();
        x.local_event_count = b.take();
        x.faction = b.take();
        x.name = std::string(size_t(b.take()) * 8, 'B');
        s.buildings.push_back(x);
    }
    for (uint8_t i = b.take() % 8; i > 0; --i) {
        qm::qmm::Army a;
        a.x = b.word(), a.y = b.word(), a.id = b.take(), a.model = b.take() % 14, a.faction = b.take();
        a.name = std::string(b.take() % 64, 'A');
        s.armies.push_back(a);
    }
    for (uint8_t i = b.take() % 8; i > 0; --i) {
        qm::qmm::Point p;
        p.x = b.word(), p.y = b.word(), p.id = b.take(), p.model = b.take(), p.radius = b.take();
        p.event_count = b.take();
        s.points.push_back(p);
    }
    for (uint8_t i = b.take() % 4; i > 0; --i) {
        qm::qmm::Event e;
        e.title = std::string(size_t(b.take()) * 8, 'E');
        s.events.push_back(e);
    }
    s.texts[0] = std::string(size_t(b.take()) * 8, 'T');
    return s;
}

fuzz::QuietShell& shell() {
    static fuzz::QuietShell s{{1280, 800}};
    return s;
}

// Record `pick` of `count` (numbered from 1), none of none.
uint16_t nth(uint8_t pick, size_t count) { return count ? uint16_t(1 + pick % std::min<size_t>(count, 0xFFFF)) : 0; }

int one_input(const uint8_t* data, size_t size) {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    static const bool fonts = (ui::qm_font::load_fonts(), true);
    (void)fonts;
    Bytes b{data, size};
    const uint8_t view = b.take() % VIEWS;
    // Bit 0: a map file; bit 1: large text; bit 2: the tool let go on a second frame.
    const uint8_t flags = b.take();
    // The pointer from the canvas's middle, and the record, event or query the view shows.
    const int8_t dx = int8_t(b.take()), dy = int8_t(b.take());
    const uint8_t pick = b.take();
    std::string query;
    if (view == FIND)
        for (uint8_t i = pick % 8; i > 0; --i) query += char(b.take());
    std::optional<::editor::doc::EditorDoc> doc;
    if (flags & 1) {
        auto read = ::editor::doc::EditorDoc::from_bytes({b.p, b.n}, "fuzz.QMm", std::nullopt);
        if (!read) return 0;
        doc.emplace(std::move(read).value());
    } else {
        const qm::qmm::Scenario s = laid_out(b);
        // No file name: the top bar's title is the map's own.
        auto read = ::editor::doc::EditorDoc::from_bytes(s.to_payload(), "", std::nullopt);
        if (!read) return 0;
        doc.emplace(std::move(read).value());
    }
    // A map the size of millions of cells says what it must through its
    // reader; the screen's overview of every cell stays small.
    const auto& sc = doc->scenario();
    if (sc.terrain.size() > 1u << 16) return 0;
    // A record's panel needs a record of its kind.
    const Kind kind = view < TOOLS    ? Kind::Nothing
                      : view < ARMIES ? Kind::Building
                      : view < POINTS ? Kind::Army
                      : view < EVENTS ? Kind::Point
                                      : Kind::Nothing;
    const size_t records = kind == Kind::Building ? sc.buildings.size()
                           : kind == Kind::Army   ? sc.armies.size()
                           : kind == Kind::Point  ? sc.points.size()
                                                  : 0;
    if (kind != Kind::Nothing && records == 0) return 0;
    const size_t events = sc.events.size();
    fuzz::QuietShell& sh = shell();
    ui::shell::set_active(&sh);
    i18n::set_lang(i18n::Lang::English);
    ui::display::TEXT_SIZE = flags & 2 ? 1.5f : 1.0f;
    ui::editor::EditorScreen e = ui::editor::EditorScreen::make(nullptr, nullptr, content);
    e.set_doc(std::move(*doc));
    if (view < TOOLS) {
        e.pick_tool(ui::editor::ToolKind(view));
    } else if (view < EVENTS) {
        e.tools.selection = {kind, nth(pick, records)};
        e.panel.tab = view - (view < ARMIES ? BUILDINGS : view < POINTS ? ARMIES : POINTS);
    } else if (view < SETTINGS) {
        e.modal = ui::editor::modal::Events{};
        if (const uint16_t id = nth(pick, events)) e.events.selected = id;
        e.events.tab = view - EVENTS;
    } else if (view < CHECK) {
        e.modal = ui::editor::modal::Settings{};
        e.settings_state.tab = view - SETTINGS;
    } else if (view == CHECK) {
        e.open_check();
    } else {
        e.find_open = true;
        e.find_query = query;
        e.find_next(pick & 1);
    }
    // The pointer over the canvas, pressed there for a tool: the first
    // frame's press acts, the release ends a drag elsewhere on a second
    // frame or, with one, as the next frame begins, so no button stays down
    // for the next input.
    const uint64_t first = sh.frames_begun();
    const ui::shell::Rect cv = ui::editor::Frame::now().canvas();
    const float x = cv.x + cv.w / 2 + 8 * float(dx), y = cv.y + cv.h / 2 + 6 * float(dy);
    ui::shell::FrameScript script;
    script.mouse_move(first, x, y);
    const int frames = view < TOOLS && flags & 4 ? 2 : 1;
    if (view < TOOLS) {
        script.mouse_down(first, 0, x, y);
        script.mouse_up(first + 1, 0, x - 8 * float(dy), y + 6 * float(dx));
    }
    sh.set_script(std::move(script));
    int n = 0;
    auto task = [&](fuzz::QuietShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < frames; ++i) {
            ui::frame_input::begin_frame();
            (void)e.frame(nullptr);
            // Only the drawing's faults matter here, not its records.
            sh.gpu().clear_records();
            ++n;
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(sh, task(sh));
    sh.set_script({});
    // The overview's texture goes with its screen, so an input ends with as
    // many frees as mallocs and libFuzzer does not run it again for a leak.
    e.overview.reset();
    ui::widgets::FOCUS.with_borrow_mut([](auto& f) { f.reset(); });
    ui::display::TEXT_SIZE = 1;
    ui::shell::set_active(nullptr);
    if (n != frames) std::abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return one_input(data, size); }
