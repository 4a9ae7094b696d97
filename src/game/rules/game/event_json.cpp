// The game events' save form is compiled here once.
#include "game/rules/game/event.hpp"

MORVEK_RECORD_FAMILY_DEFINE(rules::game::Event)
