// The studio opened on a copy of the example story, in its Story workspace,
// with the texts it drew findable exactly and fields typed over as an
// author would.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"

namespace studio_screen_test {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StoryStudio {
    morvek_test::TempDir dir{"studio-story"};
    std::filesystem::path root = dir.path() / "hello-story";
    std::optional<Studio> t;

    // `change` edits the copy before the studio opens it.
    explicit StoryStudio(const std::function<void(const std::filesystem::path&)>& change = {}) {
        std::filesystem::copy(std::filesystem::path(MORVEK_SOURCE_DIR) / "examples" / "hello-story", root,
                              std::filesystem::copy_options::recursive);
        if (change) change(root);
        t.emplace(root);
        t->settle();
        t->key(ui::shell::Key::Num2, {ui::shell::Key::LeftAlt});
        t->frame();
    }
    Studio& s() { return *t; }
    std::string text(const std::string& path) { return t->s.workspace.text_of(path).value(); }
    size_t steps() const { return t->s.workspace.history.undo.size(); }

    // Where the last frame drew a text that reads exactly `shown` (the first).
    std::optional<std::pair<float, float>> exactly(const std::string& shown) const {
        return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            std::optional<std::pair<float, float>> out;
            for (const auto& d : log)
                if (!out && d.text == shown) out = std::pair{d.x + d.width / 2, d.y - d.height / 2};
            return out;
        });
    }
    // Into the field reading `shown`, all of it typed over, and Enter.
    bool type_over(const std::string& shown, const std::string& typed) {
        const auto at = exactly(shown);
        if (!at) return false;
        t->frames(morvek_test::GuiFrames::click(*at));
        t->frame();
        t->frames(morvek_test::GuiFrames::key(ui::shell::Key::A, {ui::shell::Key::LeftControl}));
        if (typed.empty()) t->frames(morvek_test::GuiFrames::key(ui::shell::Key::Backspace));
        else t->frame({ui::shell::TextEvent{typed}});
        t->key(ui::shell::Key::Enter);
        t->frame();
        return true;
    }
};

}  // namespace studio_screen_test
