// The hub screen: the catalog slot, the row states, the search and the
// staging rules, the button labels, and frames on the recording backend
// over a served folder hub, from install to removal; the press, drag and
// tap of a scrolling area; the narrow phone's list and details.
#include "ui/screens/hub_view/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "services/hub/guards.hpp"
#include "core/i18n/lang.hpp"
#include "support/ui/screens/launch/launch.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "formats/qm/gfx/png.hpp"

namespace {

namespace fs = std::filesystem;
namespace hv = ui::hub_view;
namespace th = morvek_test::hub;
using hub::Kind;

hub::Catalog catalog() {
    hub::Catalog c;
    auto ford = th::entry("ford-outpost", Kind::Map, {th::file_ref("maps/f.qmm", "f.qmm", "f")}, {"base-mod"});
    ford.title.en = "The Ford Outpost";
    auto base = th::entry("base-mod", Kind::Mod, {th::file_ref("m.zip", "m.zip", "m")});
    base.title.en = "Base Mod";
    auto two = th::entry("two", Kind::Campaign, {th::file_ref("t.qmm", "t.qmm", "t")}, {"base-mod", "other"});
    auto lost = th::entry("lost", Kind::Map, {th::file_ref("l.qmm", "l.qmm", "l")}, {"gone"});
    auto later = th::entry("later", Kind::Map, {th::file_ref("x.qmm", "x.qmm", "x")});
    later.visible_from = "2999-01-01";
    auto other = th::entry("other", Kind::Mod, {th::file_ref("o.zip", "o.zip", "o")});
    other.title.en = "Other";
    c.entries = {later, ford, base, two, lost, other};
    return c;
}

TEST(HubScreen, PicksStatesSearchAndLabels) {
    i18n::set_lang(i18n::Lang::English);
    const hub::Catalog c = catalog();
    EXPECT_EQ(hv::keep_pick(std::nullopt, c), "ford-outpost") << "the first entry visible today";
    EXPECT_EQ(hv::keep_pick("later", c), "ford-outpost");
    EXPECT_EQ(hv::keep_pick("two", c), "two");
    EXPECT_EQ(hv::keep_pick("two", hub::Catalog{}), std::nullopt);

    hub::Installed none, has_base, all;
    has_base.entries["base-mod"] = {};
    all = has_base;
    all.entries["two"] = {};
    all.entries["other"] = {};
    struct Case {
        const char* id;
        const hub::Installed* installed;
        const char* text;
    };
    for (const Case& k :
         {Case{"ford-outpost", &none, "Needs mod: Base Mod"}, Case{"ford-outpost", &has_base, "For mod: Base Mod"},
          Case{"two", &has_base, "Needs mod: Other"}, Case{"two", &none, "Needs mods: Base Mod, Other"},
          Case{"two", &all, "For mods: Base Mod, Other"}, Case{"lost", &none, "Can't be installed"},
          Case{"base-mod", &has_base, "Installed"}, Case{"base-mod", &none, ""}})
        EXPECT_EQ(hv::state(c, *k.installed, *c.entry(k.id)).first, k.text) << k.id;

    const hv::SearchTexts texts = hv::SearchTexts::of(c);
    const auto ids = [](const std::vector<const hub::Entry*>& v) {
        std::vector<std::string> out;
        for (const hub::Entry* e : v) out.push_back(e->id);
        return out;
    };
    const auto shows = [&](std::string_view id, std::string_view search) {
        const auto v = ids(hv::visible_entries(c, texts, 0, search));
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    EXPECT_TRUE(shows("ford-outpost", "  FORD "));
    EXPECT_TRUE(shows("two", "base mod")) << "a required entry's title";
    EXPECT_TRUE(shows("two", "   "));
    EXPECT_FALSE(shows("other", "ford"));
    EXPECT_EQ(ids(hv::visible_entries(c, texts, 3, "")), (std::vector<std::string>{"base-mod", "other"}));
    EXPECT_EQ(ids(hv::visible_entries(c, texts, 2, "ford")), std::vector<std::string>{});

    hub::Entry big = th::entry("big", Kind::Mod, {th::file_ref("a", "a", "a"), th::file_ref("b", "b", "b")});
    big.files[0].size = 1'000'000, big.files[1].size = 234'567;
    EXPECT_EQ(hv::update_label(big, "en"), "Update (1.2 MB)");
    EXPECT_EQ(hv::update_label(th::entry("e", Kind::Mod, {}), "en"), "Update (0.0 MB)");
    big.files[0].size = ~std::uint64_t(0);
    EXPECT_EQ(hv::update_label(big, "en"), "Update (18446744073709.6 MB)") << "the sum stays at the largest";
    EXPECT_EQ(hv::shown_error("stalled"),
              "The hub's download stopped: no data for 30 seconds. Check the internet or try again later.");
    EXPECT_EQ(hv::shown_error("a.qmm: gone"), "a.qmm: gone");

    hv::HubView v;
    v.show(c);
    v.stage(7, "nowhere");
    EXPECT_EQ(v.tab, 3u);
    EXPECT_EQ(v.pick, "ford-outpost");
    EXPECT_TRUE(v.details_open);
    EXPECT_EQ(v.titles({"base-mod", "gone"}), "Base Mod, gone");
}

// Frames of the screen on the recording backend over a served folder hub.
struct Frames : ::testing::Test {
    // The frames a click one frame on takes, its release and one after.
    static constexpr int CLICK_FRAMES = int(ui::shell::FrameScript::click_frames(1));
    morvek_test::TempDir dir{"hub-screen"};
    morvek_test::ArtScreen screen;
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        i18n::set_lang(i18n::Lang::English);
    }
    void TearDown() override {
        ui::chrome::K_OVERRIDE.slot().reset();
        screen.close();
    }
    std::vector<bool> frames(hv::HubView& v, int n, const std::function<ui::shell::FrameScript(uint64_t)>& script) {
        screen.shell.set_script(script(screen.shell.frames_begun()));
        std::vector<bool> out;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                ui::widgets::track_held_key();
                out.push_back(hv::frame(v));
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
        return out;
    }
    // Frames of any drawing step under the script.
    void run(int n, const ui::shell::FrameScript& script, const std::function<void(int)>& step) {
        screen.shell.set_script(script);
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                step(i);
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(screen.shell, task(screen.shell));
    }
    // Frames until the running job or fetch has been taken in.
    void settle(hv::HubView& v) {
        for (int i = 0; i < 400 && (v.jobs || v.catalog_rx); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frames(v, 1, [](uint64_t) { return ui::shell::FrameScript(); });
        }
    }
};

// A served folder hub of a mod and a map that needs it, in use while it lives.
struct FordHub {
    explicit FordHub(const fs::path& dir) : served(served_ford(dir / "served")), home(dir / "hub") {
        morvek_test::launch::reset();
    }
    static th::Served served_ford(const fs::path& root) {
        th::Served s{root, {}};
        s.mod("base-mod", {{"mod.toml", "id"}}).title.en = "Base Mod";
        s.map("ford-outpost", "f.qmm", "map").requires_ = {"base-mod"};
        s.catalog.entries.back().title.en = "The Ford Outpost";
        s.write();
        return s;
    }
    th::Served served;
    fs::path home;
    morvek_test::EnvVar d{"MORVEK_HUB_DIR", home.string()}, src{"MORVEK_HUB", served.root.string()},
        snap{"MORVEK_SNAPSHOT", std::nullopt};
};

TEST_F(Frames, AServedHubIsReadInstalledFromAndRemovedFromAndEscapeLeaves) {
    const FordHub ford(dir.path());
    const fs::path& home = ford.home;

    hv::HubView v = hv::HubView::make();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(v.catalog)) << "no cache for a folder: the fetch decides";
    settle(v);
    ASSERT_TRUE(v.shown());
    EXPECT_EQ(v.pick, "base-mod");
    v.stage(0, "ford-outpost");
    v.start(hv::Job::Install, "ford-outpost");
    settle(v);
    ASSERT_TRUE(v.message);
    EXPECT_EQ(v.message->first, "Installed: Base Mod, The Ford Outpost");
    EXPECT_FALSE(v.message->second);
    EXPECT_TRUE(v.changed);
    EXPECT_TRUE(hub::read_installed(home).has("ford-outpost"));

    v.start(hv::Job::Remove, "ford-outpost");
    settle(v);
    EXPECT_EQ(v.message->first, "Removed: The Ford Outpost");
    EXPECT_FALSE(fs::exists(home / "maps" / "f.qmm"));

    EXPECT_EQ(frames(v, 2, [](uint64_t) { return ui::shell::FrameScript(); }), (std::vector<bool>{false, false}));
    const auto left =
        frames(v, 3, [](uint64_t b) { return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Escape); });
    EXPECT_TRUE(std::find(left.begin(), left.end(), true) != left.end());
}

// Typed into, the search field keeps the screen on Escape and only empties
// itself; a second Escape leaves. An install from the details pane tells
// its message under the list, clear of the search field in the bottom row.
TEST_F(Frames, EscapeInTheSearchEmptiesItAndTheMessageStandsClearOfTheField) {
    const FordHub ford(dir.path());
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    hv::HubView v = hv::HubView::make();
    settle(v);
    ASSERT_TRUE(v.shown());
    // Where a text was drawn in one quiet frame.
    const auto drawn = [&](const std::string& text) -> std::optional<ui::text_probe::Drawn> {
        std::optional<ui::text_probe::Drawn> at;
        ui::text_probe::begin_frame();
        frames(v, 1, [](uint64_t) { return ui::shell::FrameScript(); });
        ui::text_probe::LOG.with_borrow([&](const auto& l) {
            for (const auto& t : l)
                if (t.text.starts_with(text)) at = t;
        });
        return at;
    };
    const auto click = [&](const ui::text_probe::Drawn& t) {
        const float x = t.x + t.width / 2, y = t.y - t.height / 2;
        return frames(v, 12,
                      [&](uint64_t b) { return ui::shell::FrameScript().mouse_move(b, x, y).click(b + 1, 0, x, y); });
    };
    const auto any = [](const std::vector<bool>& left) {
        return std::find(left.begin(), left.end(), true) != left.end();
    };

    const auto search = drawn("Search");
    ASSERT_TRUE(search);
    EXPECT_FALSE(any(click(*search)));
    EXPECT_FALSE(any(frames(v, 12, [](uint64_t b) { return ui::shell::FrameScript().type(b + 1, "Ford"); })));
    EXPECT_EQ(v.search, "Ford");
    EXPECT_FALSE(any(frames(v, 12, [](uint64_t b) {
        return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Escape);
    }))) << "Escape in the field stays";
    EXPECT_EQ(v.search, "");

    const auto row = drawn("The Ford Outpost");
    ASSERT_TRUE(row);
    click(*row);
    ASSERT_EQ(v.pick, "ford-outpost");
    const auto install = drawn("Install (+1)");
    ASSERT_TRUE(install);
    click(*install);
    settle(v);
    const auto message = drawn("Installed: ");
    const auto field = drawn("Search");
    ASSERT_TRUE(message && field);
    EXPECT_EQ(message->text, "Installed: Base Mod, The Ford Outpost");
    // The placeholder sits in the middle of the field, which is 30 high.
    EXPECT_LT(message->y, field->y - field->height - 15) << "the message line is drawn above the bottom row";
    ui::text_probe::path::PATH().reset();

    EXPECT_TRUE(any(frames(v, 12, [](uint64_t b) {
        return ui::shell::FrameScript().key(b + 1, ui::shell::Key::Escape);
    }))) << "Escape outside the field leaves";
}

TEST_F(Frames, WithoutAHubFolderTheScreenSaysSoAndStartsNothing) {
    hv::HubView v;
    v.reload();
    EXPECT_EQ(std::get<std::string>(v.catalog), "No folder for the hub.");
    EXPECT_FALSE(v.catalog_rx);
    v.start(hv::Job::Install, "x");
    EXPECT_FALSE(v.jobs);
    EXPECT_EQ(frames(v, 1, [](uint64_t) { return ui::shell::FrameScript(); }), std::vector<bool>{false});
}

// A build without the project's account: the mirrors' catalog is not
// configured, and the screen says so rather than blaming the internet.
TEST_F(Frames, AHubWithoutTheProjectsCatalogSaysItIsNotConfigured) {
    hv::HubView v;
    v.catalog = std::string(hub::NOT_CONFIGURED);
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    std::vector<std::string> texts;
    run(1, {}, [&](int) {
        ui::text_probe::begin_frame();
        (void)hv::frame(v);
        ui::text_probe::LOG.with_borrow([&](const auto& l) {
            for (const auto& d : l) texts.push_back(d.text);
        });
    });
    ui::text_probe::path::PATH().reset();
    std::string all;
    for (const auto& t : texts) all += t + " ";
    EXPECT_NE(all.find("is not configured in this build"), std::string::npos) << all;
    EXPECT_EQ(all.find("Check the internet"), std::string::npos) << all;
}

// One gesture per case over an area at (0, 100, 400, 400), value 2, unit
// 20, threshold 10: what the last frame gives and whether a tap came.
TEST_F(Frames, APressTapsWhereItBeganAndAMoveBeyondTheThresholdDrags) {
    struct Case {
        const char* name;
        float max;
        std::function<void(ui::shell::FrameScript&, uint64_t)> gesture;
        float value;
        bool tapped;
        float tap_y;
    };
    const Case cases[] = {
        {"a hand's click", 8, [](ui::shell::FrameScript& s, uint64_t b) { s.click(b + 1, 0, 50, 300); }, 2, true, 300},
        {"a small move, then let go", 8,
         [](ui::shell::FrameScript& s, uint64_t b) {
             s.mouse_down(b + 1, 0, 50, 300).mouse_move(b + 2, 50, 306).mouse_up(b + 3, 0, 50, 306);
         },
         2, true, 300},
        {"dragged up by 100 pixels", 8,
         [](ui::shell::FrameScript& s, uint64_t b) {
             s.mouse_down(b + 1, 0, 50, 300)
                 .mouse_move(b + 2, 50, 250)
                 .mouse_move(b + 3, 50, 200)
                 .mouse_up(b + 4, 0, 50, 200);
         },
         7, false, 0},
        {"dragged past the largest value", 8,
         [](ui::shell::FrameScript& s, uint64_t b) {
             s.mouse_down(b + 1, 0, 50, 480).mouse_move(b + 2, 50, 110).mouse_up(b + 4, 0, 50, 110);
         },
         8, false, 0},
        {"dragged down below 0", 8,
         [](ui::shell::FrameScript& s, uint64_t b) {
             s.mouse_down(b + 1, 0, 50, 150).mouse_move(b + 2, 50, 490).mouse_up(b + 4, 0, 50, 490);
         },
         0, false, 0},
        {"a largest value below 0", -3,
         [](ui::shell::FrameScript& s, uint64_t b) {
             s.mouse_down(b + 1, 0, 50, 300).mouse_move(b + 2, 50, 100).mouse_up(b + 4, 0, 50, 100);
         },
         0, false, 0},
        {"a click outside the area", 8, [](ui::shell::FrameScript& s, uint64_t b) { s.click(b + 1, 0, 50, 50); }, 2,
         false, 0},
    };
    for (const Case& c : cases) {
        hv::DragState drag;
        float value = 2;
        bool tapped = false;
        float tap_y = 0;
        ui::shell::FrameScript script;
        c.gesture(script, screen.shell.frames_begun());
        run(CLICK_FRAMES, script, [&](int) {
            const hv::DragResult r = hv::drag_frame(drag, {0, 100, 400, 400}, value, 20, c.max, 10);
            value = r.value;
            if (r.tapped) tapped = true, tap_y = r.y;
        });
        EXPECT_FLOAT_EQ(value, c.value) << c.name;
        EXPECT_EQ(tapped, c.tapped) << c.name;
        if (c.tapped) {
            EXPECT_FLOAT_EQ(tap_y, c.tap_y) << c.name;
        }
        EXPECT_FALSE(drag.press.active) << c.name << ": the press is over";
    }
}

// On a narrow phone the tabs stand in two rows over the search and the list
// fills the width: a drag scrolls it and picks nothing, a tap opens the
// entry's details alone, "To the list" goes back.
TEST_F(Frames, TheNarrowPhoneScrollsTheListTapsOpenTheDetailsAndGoBack) {
    screen.shell.set_screen_size({540, 1000});
    ui::display::DP = 1.5f;
    hv::HubView v;
    hub::Catalog c;
    for (int i = 0; i < 30; ++i) {
        c.entries.push_back(th::entry("map-" + std::to_string(100 + i), Kind::Map, {}));
        c.entries.back().title.en = "Map " + std::to_string(100 + i);
    }
    v.show(c);
    v.pick.reset();
    run(1, {}, [&](int) { (void)hv::frame(v); });
    EXPECT_EQ(v.first_row, 0u);

    // Up by about four rows of 58 x 1.5 pixels from the list's middle.
    const uint64_t b = screen.shell.frames_begun();
    run(6,
        ui::shell::FrameScript()
            .mouse_down(b + 1, 0, 200, 700)
            .mouse_move(b + 2, 200, 500)
            .mouse_move(b + 3, 200, 350)
            .mouse_up(b + 4, 0, 200, 350),
        [&](int) { (void)hv::frame(v); });
    EXPECT_EQ(v.first_row, 4u);
    EXPECT_FALSE(v.pick) << "a drag picks nothing";
    EXPECT_FALSE(v.details_open);

    const uint64_t t = screen.shell.frames_begun();
    run(CLICK_FRAMES, ui::shell::FrameScript().click(t + 1, 0, 200, 700), [&](int) { (void)hv::frame(v); });
    ASSERT_TRUE(v.pick);
    const auto list = hv::visible_entries(c, hv::SearchTexts::of(c), 0, "");
    const auto at = std::find_if(list.begin(), list.end(), [&](const hub::Entry* e) { return e->id == *v.pick; });
    EXPECT_GE(at - list.begin(), 5) << "a row under the first one shown";
    EXPECT_TRUE(v.details_open);
    // The details alone: a tap where the list was picks nothing else.
    const std::string picked = *v.pick;
    const uint64_t u = screen.shell.frames_begun();
    run(CLICK_FRAMES, ui::shell::FrameScript().click(u + 1, 0, 200, 400), [&](int) { (void)hv::frame(v); });
    EXPECT_EQ(v.pick, picked);
    ui::display::DP = 0;
}

TEST(HubRoutines, StatusLinesAndBreakingOverLongWords) {
    i18n::set_lang(i18n::Lang::English);
    hub::Entry e = th::entry("e", Kind::Map, {});
    e.status_note.en = "the last map does not load";
    struct Case {
        hub::Status status;
        const char* text;
        float g;  // the colour's green, which tells the four apart
    };
    for (const Case& c : {Case{hub::Status::Full, "Works fully", 0.88f},
                          Case{hub::Status::Partial, "Works partly: the last map does not load", 0.82f},
                          Case{hub::Status::Broken, "Does not start: the last map does not load", 0.33f},
                          Case{hub::Status::Unknown, "Not checked yet", 0.8f}}) {
        e.status = c.status;
        const auto [text, colour] = hv::status_line(e);
        EXPECT_EQ(text, c.text);
        EXPECT_FLOAT_EQ(colour.g, c.g) << c.text;
    }

    morvek_test::ArtScreen screen;
    screen.open();
    EXPECT_TRUE(hv::break_long("", 100, 16).empty());
    // A word far wider than the width comes apart into pieces that fit; a
    // character wider than the width stays alone.
    const std::string word(60, 'W');
    const auto pieces = hv::break_long(word, 80, 16);
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const auto& p : pieces) {
        EXPECT_LE(ui::widgets::measure(p, 16).width, 80.0f) << p;
        joined += p;
    }
    EXPECT_EQ(joined, word);
    EXPECT_EQ(hv::break_long("WW", 1, 16), (std::vector<std::string>{"W", "W"}));
    EXPECT_EQ(hv::break_long("Ёж", 1, 16), (std::vector<std::string>{"Ё", "ж"})) << "whole characters";
    for (const auto& line : hv::wrap_long("a " + word + " b", 80, 16))
        EXPECT_LE(ui::widgets::measure(line, 16).width, 80.0f);
    EXPECT_EQ(hv::label_widths({"", "x"}, 16, 10, 15), (std::vector<float>{15, 15})) << "capped at the largest";
    screen.close();
}

TEST(HubRoutines, APictureFileIsReadByItsBytesNotItsName) {
    morvek_test::ArtScreen screen;
    screen.open();
    morvek_test::TempDir dir("hub-picture");
    // A 2 x 1 bitmap named as a JPEG, a PNG named as a bitmap, and text.
    std::string bmp(54 + 8, '\0');
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, uint32_t(bmp.size())), put32(10, 54), put32(14, 40), put32(18, 2), put32(22, 1);
    bmp[26] = 1, bmp[28] = 24;
    morvek_test::write_file(dir / "picture.jpg", bmp);
    const auto png = qm::gfx::encode_png(3, 2, std::vector<uint8_t>(3 * 2 * 4, 200));
    ASSERT_TRUE(png);
    morvek_test::write_file(dir / "picture.bmp", *png);
    morvek_test::write_file(dir / "picture.png", "not a picture");
    const auto a = hv::load_texture(dir / "picture.jpg");
    const auto b = hv::load_texture(dir / "picture.bmp");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::pair(a->w, a->h), std::pair(2u, 1u));
    EXPECT_EQ(std::pair(b->w, b->h), std::pair(3u, 2u));
    EXPECT_FALSE(hv::load_texture(dir / "picture.png"));
    EXPECT_FALSE(hv::load_texture(dir / "none.png"));
    screen.close();
}

// What the details pane says of one entry, wide and on a narrow phone: the
// rating and test status, the chips, the author and the chapters.
TEST_F(Frames, TheDetailsPaneTellsRatingStatusAuthorAndChapters) {
    hub::Catalog c;
    auto e = th::entry("vale", Kind::Campaign,
                       {th::file_ref("maps/a.qmm", "a.qmm", "a"), th::file_ref("maps/b.qmm", "b.qmm", "b")});
    e.title.en = "The Reed Vale";
    e.author = "Ann";
    e.version = "1.2";
    e.added = "2026-10-01";
    e.rating = hub::Rating{5, 1};
    e.status = hub::Status::Partial;
    e.status_note.en = "the second chapter has no ending";
    e.languages = {"en"};
    c.entries = {e};
    const auto texts_of = [&](hv::HubView& v) {
        morvek_test::TempDir tmp;
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
        std::vector<std::string> out;
        run(1, {}, [&](int) {
            ui::text_probe::begin_frame();
            (void)hv::frame(v);
            ui::text_probe::LOG.with_borrow([&](const auto& l) {
                for (const auto& d : l) out.push_back(d.text);
            });
        });
        ui::text_probe::path::PATH().reset();
        return out;
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    hv::HubView wide;
    wide.show(c);
    wide.pick = "vale";
    const auto w = texts_of(wide);
    for (const char* t : {"Rating on the Morvek chat: +5 / -1", "Works partly: the second chapter has no ending",
                          "Chapters: 2", "Languages: English"})
        EXPECT_TRUE(has(w, t)) << t;

    screen.shell.set_screen_size({540, 1000});
    ui::display::DP = 1.5f;
    hv::HubView narrow;
    narrow.show(c);
    narrow.stage(0, "vale");
    const auto n = texts_of(narrow);
    ui::display::DP = 0;
    for (const char* t : {"Author: Ann", "Campaign", "v1.2", "2026-10-01", "+5 / -1", "Works partly",
                          "the second chapter has no ending", "Chapters: 2", "The Reed Vale"})
        EXPECT_TRUE(has(n, t)) << t;
    EXPECT_FALSE(has(n, "Rating on the Morvek chat: +5 / -1")) << "the narrow head has the chip instead";
}

}  // namespace
