// Which part of a save a fault of its reading lies in, in the player's
// words: the reader's own names (records, fields, lines) go to the log.
#pragma once

#include <cstddef>
#include <string>

#include "core/record/reader.hpp"

namespace rules::save {

// The English words for the part of the save document whose value holds
// the byte at `offset`: its description, a part of the game, or the map it
// carries; "its contents" when no part holds it.
std::string damaged_part(const record::Tokens& tokens, std::size_t offset);

}  // namespace rules::save
