// The quick scanner in front of the JSON library's event parser. It yields
// exactly the tokens the library's events give (kinds, values and byte
// positions) for the well-formed text our writers make, at a fraction of the
// cost. It settles nothing it is unsure of: on every fault, and on the rare
// forms it leaves alone (a byte order mark, a NUL byte, surrogate escapes,
// numbers out of range), it gives up and the library reads the text again,
// so faults keep the library's messages and positions.
#pragma once

#include <string_view>

#include "core/record/reader.hpp"

namespace record::scan {

// The tokens of a whole text, ended by the End token; false: ask the library.
bool whole(std::string_view text, Tokens& out);

}  // namespace record::scan
