// The Triggers tab's built-in trigger templates: four `[[trigger]]` tables
// whose placeholders the story steps fill for the package.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ui::studio::story_ws {

struct Template {
    std::string_view title;  // English
    std::string_view text;
};

inline constexpr std::array<Template, 4> TEMPLATES{{
    {"Hero enters an area: dialog",
     "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\nwhen = { event = \"hero_enters\", at = [10, 10] }\n"
     "then = [{ dialog = \"my_dialog\" }]\n"},
    {"Every week: message",
     "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\nwhen = { event = \"week_start\" }\n"
     "then = [{ dialog = \"my_dialog\" }]\n"},
    {"Army defeated: victory",
     "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\nwhen = { event = \"army_defeated\", army = \"my_army\" }\n"
     "then = [{ victory = true }]\n"},
    {"Dialog choice: set a variable",
     "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\n"
     "when = { event = \"dialog_choice\", dialog = \"my_dialog\", choice = \"my_choice\" }\n"
     "then = [{ set = \"my_var\", value = 1 }]\n"},
}};

// A template's title translated; any other title as it stands.
std::string template_title(std::string_view title);

}  // namespace ui::studio::story_ws
