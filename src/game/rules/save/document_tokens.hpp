// The tokens of a save file's document: its bzip2 stream inflated, then
// cut into tokens, once for all three readings of a load.
#pragma once

#include <string>
#include <string_view>

#include "core/record/reader.hpp"
#include "game/rules/save/codec.hpp"

namespace rules::save {

// A reading fault: the damaged part in the player's words, found in the
// tokens read (none: the text itself did not cut into tokens), the reader's
// own account kept for the log.
SaveError damaged(const record::Error& e, const record::Tokens* tokens);

// The document's tokens; `text` keeps the inflated text they point into.
// A fault of the stream wins over a fault of the text it gave.
SaveResult<record::Tokens> document_tokens(std::string_view file_bytes, std::string& text,
                                           std::size_t cap = UNPACK_CAP);
// The tokens of a document's text already unpacked.
SaveResult<record::Tokens> text_tokens(const std::string& text);

}  // namespace rules::save
