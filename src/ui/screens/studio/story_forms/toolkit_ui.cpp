// The story forms drawn with the toolkit: the studio's form fields, its
// buttons and labels, a two-column table for an argument grid and a framed
// group per list row.
#include <imgui.h>

#include "packages/pack/codes/codes.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/story_forms/story_forms.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace ui::studio::story_forms {

namespace {

struct IdScope {
    explicit IdScope(std::string_view id) { ImGui::PushID(id.data(), id.data() + id.size()); }
    ~IdScope() { ImGui::PopID(); }
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;
};

void hover_tip(std::string_view tip) {
    if (!tip.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) gui_host::tooltip(tip);
}

void mono_label(std::string_view text, std::optional<shell::Color> colour) {
    ImGui::PushFont(theme::font(theme::Style::Monospace));
    if (colour) gui_host::label_colored(text, *colour);
    else gui_host::label(text);
    ImGui::PopFont();
}

class Toolkit final : public Ui {
public:
    std::optional<std::string> choice(std::string_view id, std::string_view current,
                                      const std::vector<std::string>& entries) override {
        return forms::choice(id, current, entries);
    }
    std::optional<std::string> arg_choice(std::string_view id, std::string_view current,
                                          const std::vector<std::string>& values) override {
        return forms::choice_labelled(id, current, values);
    }
    std::optional<std::string> kind_choice(std::string_view id, std::string_view current,
                                           const std::vector<std::string>& keys, Section section) override {
        return forms::choice_labelled(id, current, keys, section);
    }
    std::optional<std::string> text_field(std::string_view id, std::string_view current, float width) override {
        return forms::text_field(id, current, width);
    }
    std::optional<int64_t> int_field(std::string_view id, int64_t current, int64_t min, int64_t max) override {
        return forms::int_field(id, current, min, max);
    }
    std::optional<std::string> text_key(std::string_view id, std::string_view current,
                                        const std::vector<std::string>& keys, const pack::texts::Flat& texts) override {
        return forms::text_key(id, current, keys, texts);
    }
    std::optional<bool> checkbox(std::string_view id, std::string_view label, bool ticked,
                                 std::string_view tip) override {
        IdScope scope(id);
        bool value = ticked;
        const bool toggled = gui_host::checkbox(std::string(label) + "##story-box", value);
        hover_tip(tip);
        if (toggled && value != ticked) return value;
        return std::nullopt;
    }
    bool button(std::string_view id, std::string_view text, std::string_view tip, bool small) override {
        IdScope scope(id);
        const std::string label = std::string(text) + "##story-button";
        bool clicked = false;
        if (small) {
            clicked = ImGui::SmallButton(label.c_str());
            gui_host::note(label);
        } else {
            clicked = gui_host::button(label);
        }
        hover_tip(tip);
        return clicked;
    }
    void weak(std::string_view text, std::string_view tip, bool monospace) override {
        if (monospace) mono_label(text, theme::WEAK);
        else gui_host::label_colored(text, theme::WEAK);
        hover_tip(tip);
    }
    void same_line() override { ImGui::SameLine(); }
    float available_width() override { return ImGui::GetContentRegionAvail().x; }
    void grid_begin(std::string_view id) override {
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4, 2));
        const std::string name(id);
        in_table_.push_back(ImGui::BeginTable(name.c_str(), 2, ImGuiTableFlags_SizingStretchProp));
        if (in_table_.back()) {
            ImGui::TableSetupColumn("##name", ImGuiTableColumnFlags_WidthFixed);
            ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch);
        }
        cell_ = 0;
    }
    void grid_row() override {
        if (!in_table_.empty() && in_table_.back()) ImGui::TableNextRow();
        cell_ = 0;
    }
    void grid_cell() override {
        if (in_table_.empty() || !in_table_.back()) return;
        if (cell_ < 2) ImGui::TableSetColumnIndex(cell_);
        else ImGui::SameLine();
        ++cell_;
    }
    void grid_end() override {
        if (in_table_.back()) ImGui::EndTable();
        in_table_.pop_back();
        ImGui::PopStyleVar();
    }
    void frame_begin(std::string_view id) override {
        ImGui::PushID(id.data(), id.data() + id.size());
        ImGui::BeginGroup();
        ImGui::Dummy(ImVec2(0, 6 - ImGui::GetStyle().ItemSpacing.y));
        ImGui::Indent(6);
    }
    void frame_end() override {
        ImGui::Unindent(6);
        ImGui::Dummy(ImVec2(0, 6 - ImGui::GetStyle().ItemSpacing.y));
        ImGui::EndGroup();
        const ImVec2 top = ImGui::GetItemRectMin();
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        ImGui::GetWindowDrawList()->AddRect(top, ImVec2(right, ImGui::GetItemRectMax().y),
                                            ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().FrameRounding);
        ImGui::PopID();
    }

private:
    std::vector<bool> in_table_;
    int cell_ = 0;
};

}  // namespace

Ui& toolkit() {
    static Toolkit drawn;
    return drawn;
}

Ui& backend() { return detail::IN_PLACE ? *detail::IN_PLACE : toolkit(); }

void problem_entry(std::string_view severity, shell::Color colour, const std::optional<std::string>& code,
                   std::string_view location) {
    gui_host::label_colored(severity, colour);
    if (code) {
        ImGui::SameLine();
        mono_label(*code, std::nullopt);
        if (ImGui::IsItemHovered()) {
            const std::optional<pack::codes::Code> c = pack::codes::find(*code);
            gui_host::tooltip(c ? *code + ": " + std::string(c->title) + "\n\n" + std::string(c->text) : *code);
        }
    }
    if (!location.empty()) {
        ImGui::SameLine();
        mono_label(location, std::nullopt);
    }
}

}  // namespace ui::studio::story_forms
