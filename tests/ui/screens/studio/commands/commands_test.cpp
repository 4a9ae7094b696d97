// The studio's command table and key bindings on scripted frames of a
// toolkit context with no renderer: the binding grammar, which presses
// select which commands (and what the widgets still see), rebinding,
// capture and the tooltips.
#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

#include "core/i18n/lang.hpp"
#include "support/ui/kit/gui_frames.hpp"
#include "ui/screens/studio/commands/commands.hpp"

namespace {

namespace c = ui::studio::commands;
using c::Binding;
using morvek_test::GuiFrames;
using ui::shell::Key;
using Events = GuiFrames::Events;

TEST(StudioBinding, TheGrammarAndItsCanonicalText) {
    struct Case {
        std::string_view text;
        std::optional<std::string_view> canonical;  // none: no binding
    };
    const Case cases[] = {
        {"Shift+Ctrl+Z", "Ctrl+Shift+Z"},
        {"Ctrl+Alt+S", "Ctrl+Alt+S"},
        {"Alt+Ctrl+Alt+S", "Ctrl+Alt+S"},
        {"F12", "F12"},
        {"Shift+[", "Shift+["},
        {"\\", "\\"},
        {"Esc", "Esc"},
        {"Ctrl+=", "Ctrl+="},
        {"PageDown", "PageDown"},
        {"Ctrl++", std::nullopt},
        {"ctrl+s", std::nullopt},
        {"Ctrl+Plus", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"+", std::nullopt},
        {"Ctrl+/", std::nullopt},
        {"Control+S", std::nullopt},
        {"S+Ctrl", std::nullopt},
        {"Escape", std::nullopt},
        {"F13", std::nullopt},
        {"Ctrl+S ", std::nullopt},
    };
    for (const Case& k : cases) {
        const std::optional<Binding> b = Binding::parse(k.text);
        ASSERT_EQ(b.has_value(), k.canonical.has_value()) << k.text;
        if (b) {
            EXPECT_EQ(b->text(), *k.canonical) << k.text;
        }
    }
    EXPECT_EQ(c::KEY_NAMES.size(), 72u);
    std::set<std::string_view> names;
    for (const auto& k : c::KEY_NAMES) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        EXPECT_EQ(Binding::parse(k.name)->key, k.key) << k.name;
    }
    EXPECT_EQ((Binding{true, false, false, Key::Slash}).text(), "Ctrl+?");
}

TEST(StudioCommands, TheTableHoldsItsRowsOnce) {
    EXPECT_EQ(c::COMMANDS.size(), 55u);
    std::set<std::string_view> ids;
    for (const auto& r : c::COMMANDS) {
        EXPECT_TRUE(ids.insert(r.id).second) << r.id;
        if (!r.key.empty()) {
            EXPECT_TRUE(Binding::parse(r.key)) << r.id << " " << r.key;
        }
        if (!r.alt_key.empty()) {
            EXPECT_TRUE(Binding::parse(r.alt_key)) << r.id << " " << r.alt_key;
        }
        EXPECT_EQ(r.note.empty(), r.id != "tool-trigger") << r.id;
    }
    EXPECT_EQ(c::COMMANDS.front().id, "save");
    EXPECT_EQ(c::COMMANDS.back().id, "exit");
    EXPECT_EQ(c::find("size-7"), nullptr);
}

// A frame of key events; the ids `pressed` gives and whether the toolkit
// still saw each key afterwards.
struct Pressed {
    std::vector<std::string_view> ids;
    std::set<Key> widgets_saw;
};
Pressed press(GuiFrames& g, const Events& events, const c::Overrides& o, bool story, bool text_focus,
              const std::vector<Binding>& shell = {}) {
    Pressed out;
    g.frame(
        events,
        [&] {
            // The host's key slots: ASCII keys by code, the others 256 + low byte.
            for (Key k : {Key::B, Key::V, Key::S, Key::Escape, Key::Tab, Key::Delete, Key::K, Key::Num1, Key::Y})
                if (ImGui::IsKeyPressed(uint16_t(k) < 256 ? int(k) : 256 + (int(k) & 0xFF), false))
                    out.widgets_saw.insert(k);
        },
        [&](ui::gui_host::Queue& q) { out.ids = c::pressed(q, o, story, text_focus, shell); });
    // The releases the host held back go through.
    g.frame({}, {});
    return out;
}

TEST(StudioCommands, WhichPressesSelectWhichCommands) {
    struct Case {
        const char* what;
        Events events;
        bool story, text_focus;
        std::vector<Binding> shell;
        std::vector<std::string_view> ids;
    };
    const std::vector<Key> ctrl{Key::LeftControl}, alt{Key::LeftAlt}, shift{Key::LeftShift};
    const Case cases[] = {
        {"B picks the brush in the Map workspace", GuiFrames::queue_keys(Key::B), false, false, {}, {"tool-brush"}},
        {"B does nothing in the Story workspace", GuiFrames::queue_keys(Key::B), true, false, {}, {}},
        {"typing: V", GuiFrames::queue_keys(Key::V), false, true, {}, {}},
        {"typing: Esc", GuiFrames::queue_keys(Key::Escape), false, true, {}, {}},
        {"typing: Tab", GuiFrames::queue_keys(Key::Tab), false, true, {}, {}},
        {"typing: Delete", GuiFrames::queue_keys(Key::Delete), false, true, {}, {}},
        {"typing: Ctrl+S saves", GuiFrames::queue_keys(Key::S, ctrl), false, true, {}, {"save"}},
        {"typing: F5 plays", {}, false, true, {Binding{false, false, false, Key::F5}}, {"play"}},
        {"typing: Alt+1 goes to the Map workspace", GuiFrames::queue_keys(Key::Num1, alt), false, true, {}, {"ws-map"}},
        {"typing: Shift alone does not count", GuiFrames::queue_keys(Key::B, shift), false, true, {}, {}},
        {"Shift+[ is its own key", GuiFrames::queue_keys(Key::LeftBracket, shift), false, false, {}, {"density-less"}},
        {"Esc cancels", GuiFrames::queue_keys(Key::Escape), false, false, {}, {"cancel"}},
        {"Ctrl+C is the clipboard's", GuiFrames::queue_keys(Key::C, ctrl), false, false, {}, {}},
        {"R's command has a note", GuiFrames::queue_keys(Key::R), false, false, {}, {}},
        {"Ctrl+Shift+S and then S",
         [&] {
             Events e = GuiFrames::queue_keys(Key::S, {Key::LeftControl, Key::LeftShift});
             for (auto& x : GuiFrames::queue_keys(Key::S)) e.push_back(x);
             return e;
         }(),
         false,
         false,
         {},
         {"save-all", "tool-stamp"}},
        {"an F-key from the queue runs only from the shell",
         {ui::shell::KeyEvent{Key::F7, true, false}},
         false,
         false,
         {Binding{false, false, false, Key::F7}},
         {"check"}},
        {"a held key runs once",
         {ui::shell::KeyEvent{Key::B, true, false}, ui::shell::KeyEvent{Key::B, true, true},
          ui::shell::KeyEvent{Key::B, true, true}},
         false,
         false,
         {},
         {"tool-brush"}},
    };
    for (const Case& k : cases) {
        GuiFrames g;
        const Pressed p = press(g, k.events, {}, k.story, k.text_focus, k.shell);
        EXPECT_EQ(p.ids, k.ids) << k.what;
    }
}

TEST(StudioCommands, AMatchedKeyReachesNoWidgetAndAnUnmatchedOneDoes) {
    GuiFrames g;
    Events both = GuiFrames::queue_keys(Key::B);
    for (auto& e : GuiFrames::queue_keys(Key::K)) both.push_back(e);
    Pressed p = press(g, both, {}, false, false);
    EXPECT_EQ(p.ids, (std::vector<std::string_view>{"tool-brush"}));
    EXPECT_FALSE(p.widgets_saw.count(Key::B));
    // K waits behind B's release, which the host holds a frame; it is not a
    // command, so the toolkit gets it.
    GuiFrames h;
    p = press(h, GuiFrames::queue_keys(Key::K), {}, false, false);
    EXPECT_TRUE(p.ids.empty());
    EXPECT_TRUE(p.widgets_saw.count(Key::K));
    // In the Story workspace B is no command: the widgets get it.
    GuiFrames s;
    p = press(s, GuiFrames::queue_keys(Key::B), {}, true, false);
    EXPECT_TRUE(p.widgets_saw.count(Key::B));
}

TEST(StudioCommands, TheAlternativeKeysStillActAfterAnEmptyOverride) {
    const c::Overrides removed{{"redo", ""}, {"delete", ""}};
    EXPECT_EQ(c::binding_of(c::row("redo"), removed), std::nullopt);
    EXPECT_EQ(c::tip(c::row("redo"), removed), "Redo");
    struct Case {
        Events events;
        std::string_view id;
    };
    const Case cases[] = {{GuiFrames::queue_keys(Key::Y, {Key::LeftControl}), "redo"},
                          {GuiFrames::queue_keys(Key::Backspace), "delete"}};
    for (const Case& k : cases) {
        GuiFrames g;
        EXPECT_EQ(press(g, k.events, removed, false, false).ids, (std::vector<std::string_view>{k.id})) << k.id;
        GuiFrames h;
        EXPECT_TRUE(press(h, GuiFrames::queue_keys(Key::Z, {Key::LeftControl, Key::LeftShift}), removed, false, false)
                        .ids.empty());
    }
}

TEST(StudioCommands, OverridesForUnknownIdsOrUnreadableTextsLeaveTheDefaults) {
    const c::Overrides bad{{"no-such-command", "Ctrl+Q"}, {"save", "Control+S"}, {"undo", "ctrl+z"}};
    EXPECT_EQ(c::binding_of(c::row("save"), bad)->text(), "Ctrl+S");
    EXPECT_EQ(c::binding_of(c::row("undo"), bad)->text(), "Ctrl+Z");
    GuiFrames g;
    EXPECT_EQ(press(g, GuiFrames::queue_keys(Key::S, {Key::LeftControl}), bad, false, false).ids,
              (std::vector<std::string_view>{"save"}));
    GuiFrames h;
    EXPECT_TRUE(press(h, GuiFrames::queue_keys(Key::Q, {Key::LeftControl}), bad, false, false).ids.empty());
    // A good override takes the key over.
    const c::Overrides moved{{"save", "F9"}};
    EXPECT_EQ(c::tip(c::row("save"), moved), "Save · F9");
    GuiFrames m;
    EXPECT_TRUE(press(m, GuiFrames::queue_keys(Key::S, {Key::LeftControl}), moved, false, false).ids.empty());
}

TEST(StudioCommands, Rebinding) {
    struct Case {
        std::string_view id;
        std::optional<std::string_view> to;  // none clears
        c::Rebound result;
        std::optional<std::string> stored;  // the entry afterwards; none: no entry
    };
    const Case cases[] = {
        {"save", "Ctrl+C", {false, "copy"}, std::nullopt},
        {"save", "Backspace", {false, "delete"}, std::nullopt},
        {"tool-hand", "Backspace", {false, "delete"}, std::nullopt},
        {"tool-brush", "[", {false, "brush-smaller"}, std::nullopt},
        {"undo", "Ctrl+Z", {}, std::nullopt},
        {"redo", "Ctrl+Y", {}, "Ctrl+Y"},
        {"save", "Ctrl+Shift+Z", {false, "redo"}, std::nullopt},
        {"save", "F9", {}, "F9"},
        {"copy", "F9", {false, std::nullopt}, std::nullopt},
        {"undo", std::nullopt, {}, ""},
        {"exit", std::nullopt, {}, std::nullopt},
        {"exit", "Ctrl+Q", {}, "Ctrl+Q"},
        {"no-such-command", "F9", {}, std::nullopt},
    };
    for (const Case& k : cases) {
        c::Overrides o;
        const std::optional<Binding> b = k.to ? Binding::parse(*k.to) : std::nullopt;
        ASSERT_EQ(b.has_value(), k.to.has_value());
        EXPECT_EQ(c::rebind(o, k.id, b), k.result) << k.id;
        const auto it = o.find(std::string(k.id));
        EXPECT_EQ(it == o.end() ? std::nullopt : std::optional<std::string>(it->second), k.stored) << k.id;
    }
    // Back to the default removes the entry; a second command cannot take a
    // key the first now holds.
    c::Overrides o;
    ASSERT_TRUE(c::rebind(o, "undo", Binding::parse("F9")).ok);
    EXPECT_EQ(o.at("undo"), "F9");
    EXPECT_EQ(c::rebind(o, "save", Binding::parse("F9")), (c::Rebound{false, "undo"}));
    ASSERT_TRUE(c::rebind(o, "undo", Binding::parse("Ctrl+Z")).ok);
    EXPECT_TRUE(o.empty());
}

TEST(StudioCommands, CaptureTakesTheFirstNamedKeyOrTheShellsFunctionKey) {
    struct Case {
        const char* what;
        Events events;
        std::vector<Binding> shell;
        c::Captured want;
    };
    const Case cases[] = {
        {"Esc alone cancels", GuiFrames::queue_keys(Key::Escape), {}, {c::Captured::Cancelled, {}}},
        {"Shift+Esc binds",
         GuiFrames::queue_keys(Key::Escape, {Key::LeftShift}),
         {},
         {c::Captured::Bound, *Binding::parse("Shift+Esc")}},
        {"F9 from the shell", {}, {Binding{false, false, false, Key::F9}}, {c::Captured::Bound, *Binding::parse("F9")}},
        {"nothing yet", {}, {}, {}},
        {"a key without a name keeps the wait", GuiFrames::queue_keys(Key::Slash, {Key::LeftControl}), {}, {}},
        {"past a nameless key to the next",
         [] {
             Events e = GuiFrames::queue_keys(Key::KpAdd);
             for (auto& x : GuiFrames::queue_keys(Key::G, {Key::LeftControl})) e.push_back(x);
             return e;
         }(),
         {},
         {c::Captured::Bound, *Binding::parse("Ctrl+G")}},
    };
    for (const Case& k : cases) {
        GuiFrames g;
        c::Captured got;
        bool seen_after = true;
        g.frame(
            k.events, [&] { seen_after = ImGui::IsKeyPressed(256 + 0x1B, false); },
            [&](ui::gui_host::Queue& q) { got = c::capture(q, k.shell); });
        EXPECT_EQ(got, k.want) << k.what;
        if (k.want.kind != c::Captured::Nothing) {
            EXPECT_FALSE(seen_after) << k.what << ": the key went on to the widgets";
        }
    }
}

TEST(StudioCommands, TooltipsAndClipboardCodes) {
    const c::Overrides none;
    EXPECT_EQ(c::tip(c::row("redo"), none), "Redo · Ctrl+Shift+Z");
    EXPECT_EQ(c::tip(c::row("tool-trigger"), none), "Trigger zone · R — not in the package format yet");
    EXPECT_EQ(c::tip(c::row("exit"), none), "Exit");
    struct Case {
        Events events;
        bool text_focus;
        std::vector<uint8_t> codes;
        size_t left;  // events still queued
    };
    const std::vector<Key> ctrl{Key::LeftControl};
    const Case cases[] = {
        {GuiFrames::queue_keys(Key::C, ctrl), false, {0}, 3},
        {GuiFrames::queue_keys(Key::X, ctrl), false, {1}, 3},
        {GuiFrames::queue_keys(Key::V, ctrl), false, {2}, 3},
        {GuiFrames::queue_keys(Key::V, {Key::LeftControl, Key::LeftShift}), false, {3}, 5},
        {GuiFrames::queue_keys(Key::C, ctrl), true, {}, 4},
        {{ui::shell::KeyEvent{Key::LeftControl, true, false}, ui::shell::TextEvent{"pasted"}}, false, {2}, 1},
        {GuiFrames::queue_keys(Key::C), false, {}, 2},
    };
    for (const Case& k : cases) {
        GuiFrames g;
        std::vector<uint8_t> codes;
        size_t left = 0;
        g.frame(k.events, {}, [&](ui::gui_host::Queue& q) {
            codes = c::clipboard_codes(q, k.text_focus);
            left = q.events().size();
        });
        EXPECT_EQ(codes, k.codes);
        EXPECT_EQ(left, k.left);
    }
}

TEST(StudioCommands, PaletteRowsFollowTheTable) {
    const std::vector<c::PaletteRow> rows = c::palette_rows({{"save", ""}});
    ASSERT_EQ(rows.size(), 55u);
    EXPECT_EQ(rows[0].id, "save");
    EXPECT_EQ(rows[0].key, std::nullopt);
    EXPECT_EQ(rows[0].group, "Everywhere");
    EXPECT_EQ(rows[1].key, "Ctrl+Shift+S");
    for (const auto& r : rows) {
        EXPECT_EQ(r.enabled, r.id != "tool-trigger") << r.id;
        EXPECT_EQ(r.group, c::row(r.id).map_only ? "Map workspace" : "Everywhere") << r.id;
        EXPECT_EQ(r.words.front(), r.id);
    }
}

}  // namespace
