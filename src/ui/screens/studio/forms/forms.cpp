#include "ui/screens/studio/forms/forms.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "core/i18n/tr.hpp"
#include "core/local/local.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"
#include "ui/screens/studio/vocab_labels/vocab_labels.hpp"

namespace ui::studio::forms {

namespace {

inline constinit local::Local<bool> TYPING_HELD{[] { return false; }};

// What is typed into a focused field, by context and field id; forgotten as
// soon as the field lets go of the keyboard.
std::map<std::pair<int, ImGuiID>, std::string>& typing() {
    static std::map<std::pair<int, ImGuiID>, std::string> buffers;
    return buffers;
}

struct FieldScope {
    explicit FieldScope(std::string_view id) {
        ImGui::PushID("studio-form");
        ImGui::PushID(id.data(), id.data() + id.size());
    }
    ~FieldScope() {
        ImGui::PopID();
        ImGui::PopID();
    }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;
};

// Draws the field from its buffer (else `shown`); the buffer when the field
// lost the keyboard since it was last drawn, also to a window that took the
// focus between two frames.
std::optional<std::string> typed_field(std::string_view id, const std::string& shown, float width) {
    FieldScope scope(id);
    const std::pair<int, ImGuiID> key{context_token(), ImGui::GetID("##field")};
    auto& buffers = typing();
    const auto held = buffers.find(key);
    const bool was_held = held != buffers.end();
    std::string text = was_held ? held->second : shown;
    ImGui::SetNextItemWidth(width);
    typing::line("##field", text);
    const bool left = was_held && !ImGui::IsItemActive();
    if (ImGui::IsItemActive()) {
        buffers[key] = text;
        if (text != shown) hold_typing();
    } else {
        buffers.erase(key);
    }
    if (left) return text;
    return std::nullopt;
}

template <class Label, class Tip>
std::optional<std::string> combo(std::string_view id, std::string_view current, const std::vector<std::string>& values,
                                 Label label, Tip tip) {
    FieldScope scope(id);
    std::optional<std::string> picked;
    const std::string face = label(current);
    if (ImGui::BeginCombo("##choice", face.c_str())) {
        for (size_t i = 0; i < values.size(); ++i) {
            ImGui::PushID(int(i));
            const std::string shown = label(values[i]);
            if (gui_host::selectable(shown, values[i] == current) && values[i] != current) picked = values[i];
            tip(values[i]);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    } else {
        gui_host::note(face);
    }
    return picked;
}

}  // namespace

void hold_typing() { TYPING_HELD.slot() = true; }

bool take_held() { return std::exchange(TYPING_HELD.slot(), false); }

int context_token() {
    static int last = 0;
    // Kept in the context's own storage, which a new context starts without.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImHashStr("studio-form-context");
    int token = storage->GetInt(key, 0);
    if (token == 0) {
        token = ++last;
        storage->SetInt(key, token);
    }
    return token;
}

std::optional<std::string> text_field(std::string_view id, std::string_view current, float width) {
    const std::string now(current);
    std::optional<std::string> done = typed_field(id, now, std::max(width, 40.0f));
    if (done && *done == now) return std::nullopt;
    return done;
}

std::optional<int64_t> parse_int(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a leading "-" but not a "+".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty() || (text.front() == '-' && text.size() == 1)) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int64_t> int_field(std::string_view id, int64_t current, int64_t min, int64_t max) {
    const std::optional<std::string> done = typed_field(id, std::to_string(current), 56);
    if (!done) return std::nullopt;
    const std::optional<int64_t> n = parse_int(*done);
    if (!n) return std::nullopt;
    const int64_t clamped = std::clamp(*n, min, max);
    if (clamped == current) return std::nullopt;
    return clamped;
}

std::optional<std::string> choice(std::string_view id, std::string_view current,
                                  const std::vector<std::string>& texts) {
    return combo(
        id, current, texts, [](std::string_view v) { return std::string(v); }, [](const std::string&) {});
}

std::optional<std::string> choice_labelled(std::string_view id, std::string_view current,
                                           const std::vector<std::string>& values) {
    return combo(
        id, current, values, [](std::string_view v) { return vocab_labels::arg_label(v); },
        [](const std::string& v) {
            if (ImGui::IsItemHovered()) gui_host::tooltip(v);
        });
}

std::optional<std::string> choice_labelled(std::string_view id, std::string_view current,
                                           const std::vector<std::string>& keys, ::studio::story::Section section) {
    return combo(
        id, current, keys, [section](std::string_view k) { return vocab_labels::kind_label(section, k); },
        [](const std::string& k) {
            if (ImGui::IsItemHovered()) gui_host::tooltip(k);
        });
}

std::optional<std::string> text_key(std::string_view id, std::string_view current, const std::vector<std::string>& keys,
                                    const pack::texts::Flat& texts) {
    std::optional<std::string> result;
    ImGui::BeginGroup();
    {
        const std::string keys_id = std::string(id) + "-keys";
        FieldScope scope(keys_id);
        ImGui::SetNextItemWidth(64);
        const std::string face(i18n::tr("Text keys"));
        if (ImGui::BeginCombo("##keys", face.c_str())) {
            for (size_t i = 0; i < keys.size(); ++i) {
                ImGui::PushID(int(i));
                if (gui_host::selectable(keys[i], keys[i] == current) && keys[i] != current) result = keys[i];
                ImGui::PopID();
            }
            ImGui::EndCombo();
        } else {
            gui_host::note(face);
        }
    }
    ImGui::SameLine();
    if (std::optional<std::string> typed = text_field(id, current, ImGui::GetContentRegionAvail().x)) result = typed;
    std::string preview;
    if (const auto it = texts.find(std::string(current)); it != texts.end()) preview = it->second;
    else if (!current.empty())
        preview = std::string(i18n::tr("No text for this key in the language:")) + " " + std::string(current);
    if (!preview.empty()) {
        const float w = std::max(ImGui::GetContentRegionAvail().x - 4, 120.0f);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(theme::WEAK.r, theme::WEAK.g, theme::WEAK.b, theme::WEAK.a));
        ImGui::TextUnformatted(preview.c_str());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        gui_host::note(preview);
    }
    ImGui::EndGroup();
    return result;
}

}  // namespace ui::studio::forms
