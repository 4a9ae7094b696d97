// What the Dialogs tab shows of a dialog: where a choice leads, a text key
// read in a language, and a choice's conditions judged against the story
// variables' starting values, as the game first shows the window.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/story/story.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/triggers/value.hpp"

namespace ui::studio::story_dialogs {

// An arrow, a space and the first string `dialog` (else `ending`) of the
// rows; "end" (translated) when none has one.
std::string target_text(const std::vector<::studio::story::Row>& then_rows);
// The key's text in that language, else the key itself.
std::string text_or_key(const pack::load::Package& package, std::string_view lang, std::string_view key);

// The declared variables' starting values; a later declaration wins.
using Starts = std::map<std::string, pack::triggers::VarValue, std::less<>>;
Starts starting_values(const pack::load::Package& package);
// Whether one condition row holds; none when it cannot be judged (no
// variable, no value, an undeclared variable, another type, an unknown
// comparison): such a row counts as met.
std::optional<bool> holds(const ::studio::story::Row& cond, const Starts& starts);
// "paid = true", or the row's own text when it compares no variable.
std::string cond_text(const ::studio::story::Row& cond);

// "ru" under the Russian interface, else "en".
std::string language_code();

}  // namespace ui::studio::story_dialogs
