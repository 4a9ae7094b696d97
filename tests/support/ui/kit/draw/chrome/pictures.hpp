// Window art from memory for interface tests: one set of pictures per thread
// adopted as the art folder "/memory" until it is dropped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/ascii.hpp"
#include "support/core/i18n/kept_lang.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/source.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/headless_shell.hpp"

namespace morvek_test {

// The pictures with the tests' own edits: files found that do not decode,
// and files taken away again.
class TestPictures final : public ui::chrome::MemoryPictures {
public:
    void put_broken(std::string rel) {
        std::string key = ::text::ascii::lower(rel);
        files_[key] = File{std::move(rel), std::nullopt};
    }
    void remove(std::string_view rel) { files_.erase(::text::ascii::lower(rel)); }
};

inline TestPictures& memory_pictures() {
    if (auto* m = dynamic_cast<TestPictures*>(ui::chrome::SOURCE.slot().get())) return *m;
    auto m = std::make_shared<TestPictures>();
    ui::chrome::SOURCE.slot() = m;
    ui::chrome::set_install("/memory");
    return *m;
}

inline void drop_memory_pictures() {
    ui::chrome::WARM.with_borrow_mut([](auto& q) { q.clear(); });
    ui::chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    ui::chrome::SOURCE.slot().reset();
}

// A headless shell made active with window art from memory, for a fixture.
// A window drawn in the last frame swallows that frame's clicks and keys;
// the App frees them as its next frame starts, a fixture's frames do not.
struct ArtScreen {
    ui::shell::HeadlessShell shell;
    TestPictures* pics = nullptr;
    // The screen's frames and its tests set the display, the language and
    // the input layer: all come back at the close (or when the screen goes).
    std::optional<KeptLang> lang;
    std::optional<KeptDisplay> display;
    std::optional<KeptInput> input;
    void open() {
        lang.emplace();
        display.emplace();
        input.emplace();
        ui::shell::set_active(&shell);
        ui::frame_input::SWALLOWED.slot() = false;
        pics = &memory_pictures();
    }
    void close() {
        drop_memory_pictures();
        ui::frame_input::SWALLOWED.slot() = false;
        // The windows drawn are recorded until a frame step empties the
        // records; these frames have none.
        ui::widgets::DRAWN_WINDOWS.slot().clear();
        ui::widgets::BIGGEST.slot() = {};
        ui::shell::set_active(nullptr);
        input.reset();
        display.reset();
        lang.reset();
    }
};

}  // namespace morvek_test
