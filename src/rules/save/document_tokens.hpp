// The tokens of a save file's document. Inflating and tokenizing, the two
// halves of a load, overlap on two threads for a large file: the parser
// reads each piece as soon as it is inflated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record/reader.hpp"
#include "rules/save/codec.hpp"

namespace rules::save {

// Compressed files from this size are inflated on a second thread.
inline constexpr std::size_t OVERLAP_FROM = std::size_t{64} << 10;

SaveError damaged(const record::Error& e);

// The document's tokens; `text` keeps the inflated text they point into.
// A fault of the stream wins over a fault of the text it gave, as when the
// two run one after the other.
SaveResult<record::Tokens> document_tokens(std::string_view file_bytes, std::string& text);
// The same on the calling thread alone: inflating, then tokenizing.
SaveResult<record::Tokens> tokens_in_turn(std::string_view file_bytes, std::string& text);

}  // namespace rules::save
