// The world's save form is compiled here once.
#include "game/rules/world/world_json.hpp"

MORVEK_RECORD_FAMILY_DEFINE(rules::world::World)
