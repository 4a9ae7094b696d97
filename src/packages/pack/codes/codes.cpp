#include "packages/pack/codes/codes.hpp"

namespace pack::codes {

const std::array<Code, 12> CODES{{
    {"D001", "dialog choice jumps to an unknown node",
     "A choice in a dialog names a node that the dialog does not have, so the\n"
     "player would be sent nowhere.\n"
     "Fix: spell the node id as it is written in the dialog, or add that node.\n"
     "Example: choice = { text = \"Leave\", goto = \"bye\" } needs a node named bye."},
    {"D002", "more than 5 dialog choices",
     "A dialog node offers more than 5 choices. The original game's window has room for 5,\n"
     "and the rest would not be shown.\n"
     "Fix: move some choices to a follow-up node, or merge similar ones."},
    {"M001", "map entry is outside the map",
     "A map entry (a unit, a building or a start point) has coordinates outside the map's\n"
     "width and height.\n"
     "Fix: move the entry inside the map. Coordinates start at 0 in the top left corner."},
    {"M002", "buildings overlap",
     "Two buildings cover the same tiles, so one of them cannot be placed.\n"
     "Fix: move one of the buildings, or shrink its footprint."},
    {"P001", "TOML syntax error",
     "A file is not valid TOML, so Morvek cannot read it. The line in the message is where\n"
     "the parser stopped; the real mistake is often just before it.\n"
     "Common causes: a missing quote, a missing \"]\" in a table name, or two keys\n"
     "with the same name in one table."},
    {"T001", "unknown trigger event",
     "A trigger's `when` names an event that Morvek does not have.\n"
     "Fix: use an event from `morvek-pack schema`, or check the spelling.\n"
     "Example: when = \"on_turn_start\" (not \"turn_start\")."},
    {"T002", "unknown trigger condition",
     "A condition in a trigger's `if` list is not one of the known conditions.\n"
     "Fix: use a condition from `morvek-pack schema`, or check the spelling."},
    {"T003", "unknown trigger action",
     "An action in a trigger's `then` list is not one of the known actions.\n"
     "Fix: use an action from `morvek-pack schema`, or check the spelling."},
    {"T004", "unknown name in a trigger",
     "A trigger refers to a unit, item, army, building or text key that the package or the\n"
     "install does not define.\n"
     "Fix: use the id of an existing entry. Install names are written as qm:<name>,\n"
     "for example unit = \"qm:knight\"."},
    {"T005", "action not supported yet",
     "This action (victory_to, travel, end_campaign, hero_figure or army_figure) is not\n"
     "supported yet in Morvek packages, and neither is start_battle with `rules = \"lua:\xE2\x80\xA6\"`\n"
     "(a field battle). start_battle with `rules = \"qm\"` is supported: a QM battle with\n"
     "that army. The package cannot use the rest.\n"
     "Fix: remove the action, or replace it with one that is supported (see\n"
     "`morvek-pack schema`)."},
    {"V001", "unknown variable",
     "A trigger or dialog reads or sets a variable that no file declares.\n"
     "Fix: declare the variable in the package's variables file, or fix its name.\n"
     "Example: [variables] gold = 0 declares gold."},
    {"V002", "variable used with the wrong kind",
     "A variable is used as the wrong kind of value, for example a number is compared\n"
     "with a text, or a flag is increased.\n"
     "Fix: use the variable as its declared kind, or change its declaration."},
}};

std::optional<Code> find(std::string_view code) {
    for (const Code& c : CODES)
        if (c.code == code) return c;
    return std::nullopt;
}

}  // namespace pack::codes
