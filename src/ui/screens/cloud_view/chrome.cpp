#include "ui/screens/cloud_view/chrome.hpp"

#include "ui/kit/controls/map_import/chrome.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::cloud_view {

namespace {

// The small modal windows' own chrome, so the cloud window sizes and hits
// as the others do.
class Toolkit final : public Chrome {
public:
    Frame frame(std::string_view title, const std::vector<std::string>& lines) override {
        map_import::Frame f = map_import::frame_bar(title, lines, false, true, 0);
        first_ = std::move(f.first_line);
        return {f.content, f.closed};
    }

    std::optional<size_t> buttons(shell::Rect c, const std::vector<std::string>& labels) override {
        const map_import::Pressed p = map_import::buttons(c, labels);
        if (!p.clicked) return std::nullopt;
        return p.index;
    }

    void field(std::string_view id, std::string& text, shell::Rect c, size_t line) override {
        const size_t row = line < first_.size() ? first_[line] : line;
        const shell::Rect r = map_import::field_at(c, row);
        widgets::text_field_sized(id, text, false, r, r.h * 0.6f);
    }

    bool escape() override { return widgets::esc_pressed(); }

    void copy(std::string_view text) override {
        if (shell::Shell* sh = shell::active()) sh->set_clipboard(text);
    }

private:
    std::vector<size_t> first_;
};

}  // namespace

Chrome& chrome() {
    static Toolkit toolkit;
    return detail::CHROME ? *detail::CHROME : toolkit;
}

}  // namespace ui::cloud_view
