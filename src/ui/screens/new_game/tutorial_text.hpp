// The tutorial offer's texts: the English welcome, the picture's window-art
// name from the install's path, and line breaks as the source game's marks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui::new_game {

std::string welcome_text();
// The last path component without ".lit"/".LIT"; none for an empty, "." or
// ".." name or one holding NUL.
std::optional<std::string> tutorial_picture_name(std::string_view path);
// Every line feed becomes "#\".
std::string markup_breaks(std::string_view text);

}  // namespace ui::new_game
