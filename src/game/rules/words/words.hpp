// The rules' access to the interface language: whether Russian is in force
// on this thread, translation of the rules' own English texts, and filling
// of placeholders. A thin seam over i18n, so rule code names one place.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace rules::words {

// The thread's language override when set, else the interface language.
bool russian();
// The text in the language in force (the English text when no translation).
std::string tr(std::string_view english);
// "{name}" replaced by its value; "{{" and "}}" give single braces.
std::string fill(std::string_view tmpl, std::initializer_list<std::pair<std::string_view, std::string_view>> args);

// A search text matched: the byte range of its first word found in the
// main text, when one was found there.
struct Match {
    std::optional<std::pair<size_t, size_t>> range;
    bool operator==(const Match&) const = default;
};
// Every word of the query (case folded, ё as е) in the main text or one of
// the further texts; an empty query matches.
std::optional<Match> matches(std::string_view query, std::string_view main, std::span<const std::string_view> further);

}  // namespace rules::words
