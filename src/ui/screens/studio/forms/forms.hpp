// The studio's generic form fields. Each is drawn every frame in the current
// toolkit area and returns a value only on the frame a change is complete
// (a text field when it loses the keyboard, a choice when an entry is
// clicked); none writes anything itself. A field's id is the area's id with
// ("studio-form", id source): callers keep id sources unique in an area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/story/story.hpp"
#include "packages/pack/texts/flatten.hpp"

namespace ui::studio::forms {

// A number for the current window of the toolkit context in force, new in
// every new context, so memory kept by field id never passes from one
// context to the next.
int context_token();

// The fields that keep their typing until they let go of the keyboard say,
// each frame, that they hold text other than the value shown; the screen
// counts it as unsaved until the field gives it up. `take_held` answers
// whether one did since it was last asked.
void hold_typing();
bool take_held();

// A single-line field at least 40 points wide: the typed text when the
// field lets go of the keyboard with a text other than `current`.
std::optional<std::string> text_field(std::string_view id, std::string_view current, float width);

// A decimal whole number: an optional sign, digits, nothing else (the
// surrounding blanks aside) and within 64 bits.
std::optional<int64_t> parse_int(std::string_view text);
// A field 56 points wide: the typed number, clamped into min..max, when the
// field lets go of the keyboard and the number differs from `current`. A
// text that is no number is dropped and the current value shows again.
std::optional<int64_t> int_field(std::string_view id, int64_t current, int64_t min, int64_t max);

// A combo box showing `current`; a click on another entry returns it.
std::optional<std::string> choice(std::string_view id, std::string_view current, const std::vector<std::string>& texts);
// The same with each value shown by its argument label, the raw value as
// the entry's hover text.
std::optional<std::string> choice_labelled(std::string_view id, std::string_view current,
                                           const std::vector<std::string>& values);
// The same with each key shown by its kind label in the section.
std::optional<std::string> choice_labelled(std::string_view id, std::string_view current,
                                           const std::vector<std::string>& keys, ::studio::story::Section section);

// A key of the package texts: a "Text keys" picker, a field for the key and
// a preview of its text in the interface language.
std::optional<std::string> text_key(std::string_view id, std::string_view current, const std::vector<std::string>& keys,
                                    const pack::texts::Flat& texts);

}  // namespace ui::studio::forms
