// The save body: a game's saved fields as JSON. The text form keeps the
// fields' order with no white space (snapshots and state hashes); the value
// tree sorts keys by bytes (save files). Both leave out `back_to` while a
// state hash is written, `run_mark` for the state hash and an empty trigger
// state.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/record/error.hpp"
#include "core/record/value.hpp"

namespace record {
class Reader;
}

namespace rules::playthrough {

class Game;

void append_body_text(std::string& out, const Game& g);
record::Value body_value(const Game& g);

// A game whose content is empty: the loader restores the rest.
base::Result<Game, record::Error> read_body(std::string_view text);
base::Result<Game, record::Error> read_body_value(const record::Value& v);
// Reads the body at the reader's place, as a field of a larger record.
bool read_body_from(record::Reader& r, Game& out);

}  // namespace rules::playthrough
