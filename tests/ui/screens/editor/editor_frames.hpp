// The map editor's screen in scripted frames on the headless shell (the
// recording GPU): keys and pointer as a player gives them, the texts the
// frame drew found by the text probe and clicked.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/keys.hpp"

namespace ui::editor::test {

using shell::FrameScript;
using shell::Key;

inline std::shared_ptr<const rules::content::Content> builtin_content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

class EditorFrames : public ::testing::Test {
protected:
    void SetUp() override {
        screen.open();
        screen.shell.set_screen_size({1280, 800});
        chrome::K_OVERRIDE.slot() = 1.0f;
        display::DP = 0;
        display::TEXT_SIZE = 1;
        i18n::set_lang(i18n::Lang::English);
        text_probe::path::PATH() = tmp.path() / "probe.txt";
        // The program's own fonts, as it measures with them, whatever earlier tests loaded.
        morvek_test::load_fonts_quietly();
        widgets::install_shell_text();
        // What screens of earlier tests may leave behind.
        qm_font::FACE.slot() = qm_font::Face::Regular;
        qm_font::MODE.slot() = qm_font::FontMode::Original;
        frame_input::HELD.slot() = false;
        frame_input::STATE.with_borrow_mut([](frame_input::State& st) { st = frame_input::State(); });
        pan::ON.slot() = pan::COVER.slot() = pan::CAMERA.slot() = false;
        pan::PAN.slot() = pan::Pan();
        pan::FORCED.slot().reset();
        frame_input::SWALLOWED.slot() = widgets::BLOCKED.slot() = widgets::CLAIMED.slot() =
            widgets::OUTSIDE_TAP.slot() = false;
        frame_input::POINTER.slot().reset();
        widgets::BUTTON_CAPTURE.slot() = {};
        widgets::close_popup();
        widgets::clear_focus();
        e.emplace(EditorScreen::make(nullptr, nullptr, builtin_content()));
    }
    void TearDown() override {
        text_probe::begin_frame();
        text_probe::path::PATH().reset();
        chrome::K_OVERRIDE.slot().reset();
        widgets::FOCUS.with_borrow_mut([](auto& f) { f.reset(); });
        widgets::close_popup();
        display::TEXT_SIZE = 1;
        e.reset();
        screen.close();
    }

    // n frames of the screen; the script's frames count from the next one.
    void frames(int n, const std::function<FrameScript(uint64_t)>& script = {}) {
        run_frames(
            n,
            [&] {
                last = e->frame(nullptr);
                actions.push_back(last);
            },
            script);
    }
    // n frames of a body in place of the screen (a form on its own), with
    // the gates and the fields' frame the screen's frame would keep.
    void frames_of(int n, const std::function<void()>& body, const std::function<FrameScript(uint64_t)>& script = {}) {
        run_frames(
            n,
            [&] {
                widgets::CLAIMED.slot() = false;
                // An open list takes the input, as the screens' frames have it.
                widgets::BLOCKED.slot() = widgets::popup_open();
                body();
                widgets::BLOCKED.slot() = false;
                widgets::fields_end_frame();
            },
            script);
    }
    // The open drop-down list over everything, as the App's frame runs it.
    static void list_frame() {
        bool done = false;
        widgets::popup_frame(done);
        if (done) {
            widgets::close_popup();
            widgets::CLAIMED.slot() = true;
        }
    }
    void run_frames(int n, const std::function<void()>& body, const std::function<FrameScript(uint64_t)>& script) {
        const uint64_t b = screen.shell.frames_begun();
        screen.shell.set_script(script ? script(b) : FrameScript());
        auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                frame_input::begin_frame();
                text_probe::begin_frame();
                body();
                list_frame();
                co_await shell::next_frame();
            }
        };
        shell::drive(screen.shell, task(screen.shell));
    }
    // Clicks the drop-down drawn with the text `shown`, then its entry `entry`.
    bool choose(std::string_view shown, std::string_view entry, std::string_view filter = {}) {
        frames(1);
        const auto field = where(shown);
        if (!field) return false;
        click_at(field->x, field->y);
        if (!widgets::popup_open()) return false;
        if (!filter.empty()) type(filter);
        // The list is drawn last: its entry, not a field behind it showing the same text.
        const auto at = where_last(entry);
        if (!at) return false;
        click_at(at->x, at->y);
        return true;
    }
    std::optional<shell::Vec2> where_last(std::string_view text) const {
        return text_probe::LOG.with_borrow(
            [&](const std::vector<text_probe::Drawn>& log) -> std::optional<shell::Vec2> {
                for (auto d = log.rbegin(); d != log.rend(); ++d)
                    if (d->text == text) return shell::Vec2{d->x + d->width / 2, d->y - d->height / 2};
                return std::nullopt;
            });
    }
    // A hand's key, modifiers held around it, and a frame after its release.
    void key(Key k, std::vector<Key> held = {}) {
        frames(int(shell::HAND_HOLD_FRAMES) + 2, [&](uint64_t f) {
            FrameScript s;
            for (Key h : held) s.key_down(f, h);
            s.key(f, k);
            for (Key h : held) s.key_up(f + shell::HAND_HOLD_FRAMES, h);
            return s;
        });
    }
    void type(std::string_view text) {
        frames(2, [&](uint64_t f) { return FrameScript().type(f, text); });
    }
    // The frames of a hand's click: the move, the button down, held, up, and a frame after.
    static constexpr int CLICK_FRAMES = int(FrameScript::click_frames(0));
    void click_at(float x, float y, uint8_t button = 0) {
        frames(CLICK_FRAMES, [&](uint64_t f) { return FrameScript().click(f, button, x, y); });
    }
    // A hand typing into the field at (x, y): its click, Control+A where the
    // text replaces the field's, the text, Enter; typing_frames covers it and a
    // frame after.
    static FrameScript typing(uint64_t f, float x, float y, std::string_view text, bool replace) {
        FrameScript s;
        s.click(f, 0, x, y);
        uint64_t n = FrameScript::click_end(f) + 1;
        if (replace) {
            s.key_down(n, Key::LeftControl).key(n, Key::A).key_up(n + shell::HAND_HOLD_FRAMES, Key::LeftControl);
            n += shell::HAND_HOLD_FRAMES + 1;
        }
        return s.type(n, text).key(n + 1, Key::Enter);
    }
    static constexpr int typing_frames(bool replace) {
        return CLICK_FRAMES + (replace ? int(shell::HAND_HOLD_FRAMES) + 1 : 0) + int(shell::HAND_HOLD_FRAMES) + 2;
    }
    void type_at(float x, float y, std::string_view text, bool replace) {
        frames(typing_frames(replace), [&](uint64_t f) { return typing(f, x, y, text, replace); });
    }
    void wheel_at(float x, float y, float dy) {
        frames(2, [&](uint64_t f) { return FrameScript().mouse_move(f, x, y).wheel(f + 1, 0, dy); });
    }
    // Where the last frame drew a text (its middle); none when it did not.
    std::optional<shell::Vec2> where(std::string_view text) const {
        return text_probe::LOG.with_borrow(
            [&](const std::vector<text_probe::Drawn>& log) -> std::optional<shell::Vec2> {
                for (const auto& d : log)
                    if (d.text == text) return shell::Vec2{d.x + d.width / 2, d.y - d.height / 2};
                return std::nullopt;
            });
    }
    // Where the last frame drew a text: its left end, half its height above the baseline.
    std::optional<shell::Vec2> left_of(std::string_view text) const {
        return text_probe::LOG.with_borrow(
            [&](const std::vector<text_probe::Drawn>& log) -> std::optional<shell::Vec2> {
                for (const auto& d : log)
                    if (d.text == text) return shell::Vec2{d.x, d.y - d.height / 2};
                return std::nullopt;
            });
    }
    bool shows(std::string_view text) const {
        return text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (d.text.find(text) != std::string::npos) return true;
            return false;
        });
    }
    bool click(std::string_view label) {
        frames(1);
        const auto at = where(label);
        if (!at) return false;
        click_at(at->x, at->y);
        return true;
    }
    // The same on the text drawn last: a window's button over a bar's of the same name.
    bool click_last(std::string_view label) {
        frames(1);
        const auto at = where_last(label);
        if (!at) return false;
        click_at(at->x, at->y);
        return true;
    }
    std::string status() const { return e->status.value_or(""); }
    template <class M>
    bool open() const {
        return e->modal && std::holds_alternative<M>(*e->modal);
    }
    // The screen point at the middle of a map cell.
    shell::Vec2 at_cell(int32_t x, int32_t y) const {
        return {e->cam->sx(float(x) + 0.5f), e->cam->sy(float(y) + 0.5f)};
    }

    morvek_test::TempDir tmp{"editor"};
    morvek_test::EnvVar maps{"MORVEK_MAPS_DIR", (tmp.path() / "maps").string()};
    morvek_test::ArtScreen screen;
    std::optional<EditorScreen> e;
    EditorAction last;
    std::vector<EditorAction> actions;
};

}  // namespace ui::editor::test
