#include "ui/screens/studio/typing/typing.hpp"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "ui/kit/base/text_edit/text_edit.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"

namespace ui::studio::typing {

namespace {

// The keys ui::widgets::edit_keys answers, which the toolkit must not answer
// as well; in a field of several lines Enter breaks the line there, and
// Home and End are the toolkit's (see lines).
constexpr ImGuiKey ONE_LINE_KEYS[] = {ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_Home,   ImGuiKey_End,
                                      ImGuiKey_Backspace, ImGuiKey_Delete,     ImGuiKey_Insert, ImGuiKey_A,
                                      ImGuiKey_C,         ImGuiKey_V,          ImGuiKey_X};
constexpr ImGuiKey LINES_KEYS[] = {ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_Backspace,  ImGuiKey_Delete,
                                   ImGuiKey_Insert,    ImGuiKey_A,          ImGuiKey_C,          ImGuiKey_V,
                                   ImGuiKey_X,         ImGuiKey_Enter,      ImGuiKey_KeyPadEnter};

// Keeps the toolkit's field from the editing keys and the typed text for
// one call of it, while it holds the keyboard; the keys' state comes back
// afterwards for the toolkit's next frame.
class Withheld {
public:
    Withheld(ImGuiID id, bool multiline, bool on = true) {
        if (!on || ImGui::GetActiveID() != id) return;
        ImGuiIO& io = ImGui::GetIO();
        const auto hold = [&](ImGuiKey k) {
            const int slot = io.KeyMap[k];
            if (slot < 0) return;
            held_.push_back({slot, io.KeysDown[slot], io.KeysDownDuration[slot], io.KeysDownDurationPrev[slot]});
            io.KeysDown[slot] = false;
            io.KeysDownDuration[slot] = io.KeysDownDurationPrev[slot] = -1.0f;
        };
        if (multiline)
            for (ImGuiKey k : LINES_KEYS) hold(k);
        else
            for (ImGuiKey k : ONE_LINE_KEYS) hold(k);
        io.InputQueueCharacters.resize(0);
    }
    ~Withheld() {
        ImGuiIO& io = ImGui::GetIO();
        for (const Key& k : held_) {
            io.KeysDown[k.slot] = k.down;
            io.KeysDownDuration[k.slot] = k.duration;
            io.KeysDownDurationPrev[k.slot] = k.before;
        }
    }
    Withheld(const Withheld&) = delete;
    Withheld& operator=(const Withheld&) = delete;

private:
    struct Key {
        int slot;
        bool down;
        float duration, before;
    };
    std::vector<Key> held_;
};

struct Chain {
    bool multiline;
    ImGuiInputTextCallback after;
    // Off for a frame that is the toolkit's own.
    bool edits = true;
};

size_t chars_before(std::string_view text, int byte) {
    return text_edit::char_count(text.substr(0, size_t(std::clamp(byte, 0, int(text.size())))));
}

// This frame's editing keys and typed text applied to the field's live text,
// its caret and selection taken from the toolkit and given back.
void edit(ImGuiInputTextCallbackData* d, bool multiline) {
    std::string text(d->Buf, size_t(d->BufTextLen));
    text_edit::TextEdit s;
    s.caret = chars_before(text, d->CursorPos);
    const int anchor = d->SelectionStart == d->SelectionEnd ? d->CursorPos
                       : d->SelectionStart == d->CursorPos  ? d->SelectionEnd
                                                            : d->SelectionStart;
    s.anchor = chars_before(text, anchor);
    const widgets::EditOptions options{nullptr, std::numeric_limits<size_t>::max(), multiline};
    if (widgets::edit_keys(text, s, widgets::typed_chars(), options).changed) {
        d->DeleteChars(0, d->BufTextLen);
        d->InsertChars(0, text.data(), text.data() + text.size());
    }
    d->CursorPos = int(text_edit::byte_of(text, s.caret));
    d->SelectionStart = int(text_edit::byte_of(text, s.anchor));
    d->SelectionEnd = d->CursorPos;
}

int every_frame(ImGuiInputTextCallbackData* d) {
    const auto* chain = static_cast<const Chain*>(d->UserData);
    // A window over the studio keeps the input: the toolkit had none either.
    if (d->EventFlag == ImGuiInputTextFlags_CallbackAlways && chain->edits && !widgets::BLOCKED.slot() &&
        !frame_input::HELD.slot())
        edit(d, chain->multiline);
    return chain->after ? chain->after(d) : 0;
}

constexpr ImGuiInputTextFlags FLAGS = ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_NoUndoRedo;

// What the field shows (its hint while empty), where its text starts: the
// toolkit draws its glyphs where the probe cannot see them.
void note_shown(const std::string& text, const char* hint) {
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 at = ImGui::GetItemRectMin(), pad = ImGui::GetStyle().FramePadding;
    gui_host::note_at(text.empty() && hint ? std::string_view(hint) : std::string_view(text), at.x + pad.x,
                      at.y + pad.y, ImGui::GetFontSize());
}

// Each line of a field of several lines where it stands, as far as the
// field shows it.
void note_lines(const std::string& text) {
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 at = ImGui::GetItemRectMin(), end = ImGui::GetItemRectMax(), pad = ImGui::GetStyle().FramePadding;
    const float size = ImGui::GetFontSize();
    float y = at.y + pad.y;
    for (size_t from = 0; from <= text.size() && y + size <= end.y; y += size) {
        const size_t feed = std::min(text.find('\n', from), text.size());
        if (ImGui::IsRectVisible(ImVec2(at.x, y), ImVec2(end.x, y + size)))
            gui_host::note_at(std::string_view(text).substr(from, feed - from), at.x + pad.x, y, size);
        from = feed + 1;
    }
}

}  // namespace

bool line(const char* label, std::string& text, const char* hint) {
    Chain chain{false, nullptr};
    bool changed = false;
    {
        const Withheld held(ImGui::GetID(label), false);
        changed = hint ? ImGui::InputTextWithHint(label, hint, &text, FLAGS, every_frame, &chain)
                       : ImGui::InputText(label, &text, FLAGS, every_frame, &chain);
    }
    note_shown(text, hint);
    return changed;
}

bool lines(const char* label, std::string& text, ImVec2 size, ImGuiInputTextFlags flags, ImGuiInputTextCallback after) {
    // The editing code's Home and End go to the text's ends: the frame one
    // of them is pressed in is the toolkit's, which keeps to the line.
    using frame_input::is_key_pressed;
    const bool line_key = is_key_pressed(uint16_t(shell::Key::Home)) || is_key_pressed(uint16_t(shell::Key::End));
    Chain chain{true, after, !line_key};
    bool changed = false;
    {
        const Withheld held(ImGui::GetID(label), true, !line_key);
        changed = ImGui::InputTextMultiline(label, &text, size, flags | FLAGS, every_frame, &chain);
    }
    note_lines(text);
    return changed;
}

}  // namespace ui::studio::typing
