// The map editor's screen over any map: the input read as a map file (its
// reader's refusals skipped), or laid out record by record when its first
// byte is even, so counts past their lists' room, types above 15, figures 0
// and 13 and titles of thousands of characters reach the screen. Then frames
// on the recording GPU hover, select and find each record, with the find
// panel, the map check and every tool; then each record's property panel
// is opened on each of its tabs, and each event in the events window on
// each of its six. Nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "authoring/editor/doc.hpp"
#include "fuzz/driver/bytes.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using fuzz_driver::Bytes;

qm::qmm::Scenario laid_out(Bytes& b) {
    qm::qmm::Scenario s;
    const uint32_t w = 1 + b.take() % 48, h = 1 + b.take() % 48;
    s.header.width = w, s.header.height = h;
    s.terrain.resize(size_t(w) * h);
    for (auto& t : s.terrain) t = b.take();
    for (auto& c : s.header.hero_classes) c.start_x = b.word(), c.start_y = b.word();
    for (uint8_t i = b.take() % 24; i > 0; --i) s.objects.push_back({b.word(), b.word(), b.take(), b.take()});
    for (uint8_t i = b.take() % 8; i > 0; --i) {
        qm::qmm::Building x;
        x.x = b.word(), x.y = b.word(), x.width = b.take(), x.height = b.take();
        x.type_code = b.take(), x.picture_type = b.take(), x.picture_variant = b.take();
        x.local_event_count = b.take();
        x.faction = b.take();
        x.name = std::string(size_t(b.take()) * 40, 'B');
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
        e.title = std::string(size_t(b.take()) * 40, 'E');
        s.events.push_back(e);
    }
    s.texts[0] = std::string(size_t(b.take()) * 40, 'T');
    return s;
}

ui::shell::HeadlessShell& shell() {
    static ui::shell::HeadlessShell s{{1280, 800}};
    return s;
}

int one_input(const uint8_t* data, size_t size) {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    Bytes b{data, size};
    const uint8_t mode = b.take();
    std::optional<::editor::doc::EditorDoc> doc;
    if (mode % 2) {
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
    // A map the size of millions of cells says what it must through its reader; frames stay small.
    if (doc->scenario().terrain.size() > 1u << 20) return 0;
    ui::shell::HeadlessShell& sh = shell();
    ui::shell::set_active(&sh);
    i18n::set_lang(i18n::Lang::English);
    ui::display::TEXT_SIZE = mode & 4 ? 1.5f : 1.0f;
    ui::editor::EditorScreen e = ui::editor::EditorScreen::make(nullptr, nullptr, content);
    e.set_doc(std::move(*doc));
    const auto& sc = e.doc.scenario();
    const size_t records = std::min<size_t>(sc.buildings.size() + sc.armies.size() + sc.points.size() + sc.events.size(), 6);
    int n = 0;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (size_t i = 0; i <= records; ++i) {
            ui::frame_input::begin_frame();
            (void)e.frame(nullptr);
            if (e.cam) {
                // Hover the next record's cell, select it, find it by number.
                const float z = e.cam->zoom;
                const float px = e.cam->view.x + e.cam->view.w / 2 + 32 * z * float(int(i) - 3);
                ui::frame_input::POINTER.slot() = ui::mapped::Point{px, e.cam->view.y + e.cam->view.h / 2};
            }
            e.find_open = i % 2 == 0;
            e.find_query = "#" + std::to_string(i + 1);
            e.find_next(i % 3 == 0);
            if (i % 2) e.find_query = i % 4 == 1 ? "E" : "B";
            e.pick_tool(ui::editor::ToolKind(i % 7));
            if (i == 1) e.open_check();
            if (i == 2) e.modal = ui::editor::modal::Events{};
            if (i == 3) e.modal = ui::editor::modal::Settings{};
            if (i == 4) e.modal.reset();
            sh.recording().clear_records();
            ++n;
            co_await ui::shell::next_frame();
        }
    };
    // Every record's panel tab by tab, every event's tab in the events window.
    using Kind = ::editor::doc::Selection::Kind;
    struct Step {
        Kind kind;
        uint16_t id;
        uint32_t tab;
    };
    std::vector<Step> steps;
    // The first eight of each kind: a read map may hold hundreds.
    const auto each = [&](Kind k, size_t count, uint32_t tabs) {
        for (size_t i = 0; i < std::min<size_t>(count, 8); ++i)
            for (uint32_t t = 0; t < tabs; ++t) steps.push_back({k, uint16_t(i + 1), t});
    };
    each(Kind::Building, sc.buildings.size(), 5);
    each(Kind::Army, sc.armies.size(), 4);
    each(Kind::Point, sc.points.size(), 1);
    each(Kind::Nothing, sc.events.size(), 6);  // Nothing: the event of that number
    auto tabs = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (const Step& st : steps) {
            ui::frame_input::begin_frame();
            if (st.kind == Kind::Nothing) {
                e.tools.selection = {};
                e.modal = ui::editor::modal::Events{};
                e.events.selected = st.id;
                e.events.tab = st.tab;
            } else {
                e.modal.reset();
                e.tools.selection = {st.kind, st.id};
                e.panel.tab = st.tab;
            }
            (void)e.frame(nullptr);
            // Only the drawing's faults matter here, not its records.
            sh.recording().clear_records();
            ++n;
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(sh, task(sh));
    ui::shell::drive(sh, tabs(sh));
    ui::frame_input::POINTER.slot().reset();
    ui::widgets::FOCUS.with_borrow_mut([](auto& f) { f.reset(); });
    ui::display::TEXT_SIZE = 1;
    ui::shell::set_active(nullptr);
    if (n != int(records + 1 + steps.size())) std::abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return one_input(data, size); }
