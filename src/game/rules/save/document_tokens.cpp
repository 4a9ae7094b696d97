#include "game/rules/save/document_tokens.hpp"

#include <utility>

#include "game/rules/save/damaged_part.hpp"

namespace rules::save {

SaveError damaged(const record::Error& e, const record::Tokens* tokens) {
    return SaveError::Damaged{tokens ? damaged_part(*tokens, e.offset) : "its text is cut short or garbled", e.text()};
}

SaveResult<record::Tokens> document_tokens(std::string_view file_bytes, std::string& text, std::size_t cap) {
    auto unpacked = unpack(file_bytes, cap);
    if (!unpacked) return base::err(unpacked.error());
    text = std::move(*unpacked);
    return text_tokens(text);
}

SaveResult<record::Tokens> text_tokens(const std::string& text) {
    record::Tokens tokens;
    record::Error e;
    if (!record::tokenize(text, tokens, e)) return base::err(damaged(e, nullptr));
    return tokens;
}

}  // namespace rules::save
