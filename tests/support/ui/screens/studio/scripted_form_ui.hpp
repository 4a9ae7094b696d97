// A scripted widget backend for the story forms: the inputs of one frame
// are set by widget id beforehand and each is taken once; every widget
// notes what it showed, so a test reads the frame back.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/screens/studio/story_forms/story_forms.hpp"

namespace studio_forms_test {

using ui::studio::story_forms::Section;

struct ScriptedUi final : ui::studio::story_forms::Ui {
    // This frame's inputs, by widget id.
    std::map<std::string, std::string> typed;  // text fields, text keys, combo picks
    std::map<std::string, int64_t> numbers;    // number fields, before clamping
    std::set<std::string> toggled, clicked;
    // What the frame showed: each widget's current text and entries, the
    // ids of the buttons, and the dimmed labels.
    std::map<std::string, std::string> shown;
    std::map<std::string, std::vector<std::string>> offered;
    std::vector<std::string> buttons, labels;
    int open_grids = 0, open_frames = 0;

    // The next frame: fresh inputs and a fresh record.
    void next() { *this = ScriptedUi{}; }

    std::optional<std::string> take(std::string_view id) {
        const auto it = typed.find(std::string(id));
        if (it == typed.end()) return std::nullopt;
        std::string out = it->second;
        typed.erase(it);
        return out;
    }
    // A combo box returns only an entry it offers, other than the shown one;
    // `any` takes every pick, for the forms' checks of what a list cannot give.
    std::optional<std::string> combo(std::string_view id, std::string_view current, const std::vector<std::string>& e,
                                     bool any = false) {
        shown[std::string(id)] = std::string(current);
        offered[std::string(id)] = e;
        auto got = take(id);
        if (got && (*got == current || (!any && std::find(e.begin(), e.end(), *got) == e.end()))) return std::nullopt;
        return got;
    }
    std::optional<std::string> choice(std::string_view id, std::string_view current,
                                      const std::vector<std::string>& entries) override {
        return combo(id, current, entries);
    }
    std::optional<std::string> arg_choice(std::string_view id, std::string_view current,
                                          const std::vector<std::string>& values) override {
        return combo(id, current, values);
    }
    std::optional<std::string> kind_choice(std::string_view id, std::string_view current,
                                           const std::vector<std::string>& keys, Section) override {
        return combo(id, current, keys, true);
    }
    std::optional<std::string> text_field(std::string_view id, std::string_view current, float) override {
        shown[std::string(id)] = std::string(current);
        auto got = take(id);
        if (got && *got == current) return std::nullopt;
        return got;
    }
    std::optional<int64_t> int_field(std::string_view id, int64_t current, int64_t min, int64_t max) override {
        shown[std::string(id)] = std::to_string(current);
        const auto it = numbers.find(std::string(id));
        if (it == numbers.end()) return std::nullopt;
        const int64_t n = std::clamp(it->second, min, max);
        numbers.erase(it);
        if (n == current) return std::nullopt;
        return n;
    }
    std::optional<std::string> text_key(std::string_view id, std::string_view current,
                                        const std::vector<std::string>& keys, const pack::texts::Flat&) override {
        return combo(id, current, keys, true);
    }
    std::optional<bool> checkbox(std::string_view id, std::string_view, bool ticked, std::string_view) override {
        shown[std::string(id)] = ticked ? "ticked" : "clear";
        if (!toggled.erase(std::string(id))) return std::nullopt;
        return !ticked;
    }
    bool button(std::string_view id, std::string_view, std::string_view, bool) override {
        buttons.emplace_back(id);
        return clicked.erase(std::string(id)) > 0;
    }
    void weak(std::string_view text, std::string_view, bool) override { labels.emplace_back(text); }
    void same_line() override {}
    float available_width() override { return 300; }
    void grid_begin(std::string_view) override { ++open_grids; }
    void grid_row() override {}
    void grid_cell() override {}
    void grid_end() override { --open_grids; }
    void frame_begin(std::string_view) override { ++open_frames; }
    void frame_end() override { --open_frames; }

    bool has_button(std::string_view id) const {
        return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
    }
    // Every input was taken by a widget of the frame.
    bool all_taken() const { return typed.empty() && numbers.empty() && toggled.empty() && clicked.empty(); }
};

}  // namespace studio_forms_test

namespace studio_forms_test {

// The toolkit's forms, with some inputs of the next frame given by widget
// id: lets one frame carry what a user can only do in several. In place
// of the program's backend while it lives.
struct GivenInputs final : ui::studio::story_forms::Ui {
    ui::studio::story_forms::Ui& drawn = ui::studio::story_forms::toolkit();
    std::map<std::string, int64_t> numbers;
    std::set<std::string> toggled;

    GivenInputs() { ui::studio::story_forms::detail::IN_PLACE = this; }
    ~GivenInputs() override { ui::studio::story_forms::detail::IN_PLACE = nullptr; }
    GivenInputs(const GivenInputs&) = delete;
    GivenInputs& operator=(const GivenInputs&) = delete;

    std::optional<std::string> choice(std::string_view id, std::string_view c,
                                      const std::vector<std::string>& e) override {
        return drawn.choice(id, c, e);
    }
    std::optional<std::string> arg_choice(std::string_view id, std::string_view c,
                                          const std::vector<std::string>& v) override {
        return drawn.arg_choice(id, c, v);
    }
    std::optional<std::string> kind_choice(std::string_view id, std::string_view c, const std::vector<std::string>& k,
                                           Section s) override {
        return drawn.kind_choice(id, c, k, s);
    }
    std::optional<std::string> text_field(std::string_view id, std::string_view c, float w) override {
        return drawn.text_field(id, c, w);
    }
    std::optional<int64_t> int_field(std::string_view id, int64_t c, int64_t min, int64_t max) override {
        std::optional<int64_t> out = drawn.int_field(id, c, min, max);
        if (const auto it = numbers.find(std::string(id)); it != numbers.end()) {
            out = std::clamp(it->second, min, max);
            numbers.erase(it);
        }
        return out;
    }
    std::optional<std::string> text_key(std::string_view id, std::string_view c, const std::vector<std::string>& k,
                                        const pack::texts::Flat& t) override {
        return drawn.text_key(id, c, k, t);
    }
    std::optional<bool> checkbox(std::string_view id, std::string_view l, bool ticked, std::string_view tip) override {
        std::optional<bool> out = drawn.checkbox(id, l, ticked, tip);
        if (toggled.erase(std::string(id))) out = !ticked;
        return out;
    }
    bool button(std::string_view id, std::string_view t, std::string_view tip, bool small) override {
        return drawn.button(id, t, tip, small);
    }
    void weak(std::string_view t, std::string_view tip, bool m) override { drawn.weak(t, tip, m); }
    void same_line() override { drawn.same_line(); }
    float available_width() override { return drawn.available_width(); }
    void grid_begin(std::string_view id) override { drawn.grid_begin(id); }
    void grid_row() override { drawn.grid_row(); }
    void grid_cell() override { drawn.grid_cell(); }
    void grid_end() override { drawn.grid_end(); }
    void frame_begin(std::string_view id) override { drawn.frame_begin(id); }
    void frame_end() override { drawn.frame_end(); }
};

}  // namespace studio_forms_test
