// The game events' save form is compiled here once.
#include "game/rules/playthrough/event.hpp"

MORVEK_RECORD_FAMILY_DEFINE(rules::playthrough::Event)
