// Stand-in for ui::map_import: the cloud window draws its frame, buttons and field with the toolkit here, until the modal windows' shared chrome is there to draw with.
#include "ui/cloud_view/chrome.hpp"

#include <algorithm>
#include <cmath>

#include "ui/chrome/draw.hpp"
#include "ui/chrome/scale.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/chrome/windows.hpp"
#include "ui/shell/shell.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/fields.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::cloud_view {

namespace {

constexpr float TEXT = 14, LINE = 19, TOP = 44, BUTTONS = 52;

class Toolkit final : public Chrome {
public:
    Frame frame(std::string_view title, const std::vector<std::string>& lines) override {
        const shell::Size sc = widgets::screen_size();
        const float k = chrome::k();
        const float w = std::min(480 * k, float(sc.w) - 12);
        // Each given line wraps on its own; a field's line keeps one row.
        rows_.clear();
        first_.clear();
        for (const std::string& l : lines) {
            first_.push_back(rows_.size());
            auto wrapped = l.empty() ? std::vector<std::string>{""} : widgets::wrap(l, w - 40 * k, TEXT * k);
            for (auto& r : wrapped) rows_.push_back(std::move(r));
        }
        const float h = TOP * k + float(rows_.size()) * LINE * k + BUTTONS * k + 10 * k;
        const shell::Rect r{std::round((float(sc.w) - w) / 2), std::round((float(sc.h) - h) / 2), w, h};
        const chrome::WindowOut out = chrome::window_styled(r, title, 0, true);
        float y = r.y + TOP * k + TEXT * k;
        for (const std::string& l : rows_) {
            chrome::shadow_text(l, {0.96f, 0.91f, 0.76f, 1}, r.x + 20 * k, y, TEXT * k);
            y += LINE * k;
        }
        return {r, out.closed};
    }

    std::optional<size_t> buttons(shell::Rect c, const std::vector<std::string>& labels) override {
        const float k = chrome::k();
        const float bw = 130 * k, bh = 30 * k, gap = 16 * k;
        const float total = float(labels.size()) * bw + float(labels.size() > 0 ? labels.size() - 1 : 0) * gap;
        float x = c.x + (c.w - total) / 2;
        std::optional<size_t> pressed;
        for (size_t i = 0; i < labels.size(); ++i, x += bw + gap)
            if (widgets::button(labels[i], true, {x, c.y + c.h - bh - 14 * k, bw, bh}) && !pressed) pressed = i;
        return pressed;
    }

    void field(std::string_view id, std::string& text, shell::Rect c, size_t line) override {
        const float k = chrome::k();
        const size_t row = line < first_.size() ? first_[line] : rows_.size();
        const shell::Rect r{c.x + 18 * k, c.y + TOP * k + float(row) * LINE * k - 3 * k, c.w - 36 * k, 24 * k};
        widgets::text_field_sized(id, text, false, r, 17 * k);
    }

    bool escape() override { return widgets::esc_pressed(); }

    void copy(std::string_view text) override {
        if (shell::Shell* sh = shell::active()) sh->set_clipboard(text);
    }

private:
    std::vector<std::string> rows_;
    std::vector<size_t> first_;
};

Chrome*& current() {
    static Toolkit toolkit;
    static Chrome* c = &toolkit;
    return c;
}

}  // namespace

Chrome& chrome() { return *current(); }

UseChrome::UseChrome(Chrome& c) : old_(current()) { current() = &c; }
UseChrome::~UseChrome() { current() = old_; }

}  // namespace ui::cloud_view
