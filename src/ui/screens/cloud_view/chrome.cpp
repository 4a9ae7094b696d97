#include "ui/screens/cloud_view/chrome.hpp"

#include "ui/kit/controls/modal_chrome/chrome.hpp"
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
        modal_chrome::Frame f = modal_chrome::frame_bar(title, lines, false, true, 0);
        first_ = std::move(f.first_line);
        return {f.content, f.closed};
    }

    std::optional<size_t> buttons(shell::Rect c, const std::vector<std::string>& labels) override {
        const modal_chrome::Pressed p = modal_chrome::buttons(c, labels);
        if (!p.clicked) return std::nullopt;
        return p.index;
    }

    void field(std::string_view id, std::string& text, shell::Rect c, size_t line) override {
        const size_t row = line < first_.size() ? first_[line] : line;
        const shell::Rect r = modal_chrome::field_at(c, row);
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
