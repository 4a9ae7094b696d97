// Content from a loaded source-game install, and its language: written
// against the install record's fields (folder, units, artefacts, spells,
// options, english, play.six_columns) and its dictionary type (load_prefix,
// apply), so any record with those members serves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/rules/content/content.hpp"

namespace rules::content {

namespace detail {

inline bool is_eng(std::string_view lang) {
    if (lang.size() != 3) return false;
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return low(lang[0]) == 'e' && low(lang[1]) == 'n' && low(lang[2]) == 'g';
}

template <class Dictionary>
void apply(const Dictionary& d, Content& c) {
    d.apply(c.units, c.items, c.spells);
}

}  // namespace detail

template <class Install>
Content Content::from_qm(const Install& qm) {
    return Content(qm.units, qm.artefacts, qm.spells, qm.options,
                   formation::Formation{true, static_cast<uint8_t>(qm.play.six_columns ? 6 : 4)});
}

// Replaces the rows' texts by a dictionary's: none keeps them; "eng" (any
// case) takes the install's English texts; another prefix loads that
// language's files and falls back to English.
template <class Install>
void Content::translate_data(const Install& qm, const std::optional<std::string>& lang) {
    Content& c = *this;
    if (!lang) return;
    if (detail::is_eng(*lang)) {
        if (qm.english) detail::apply(*qm.english, c);
        return;
    }
    using Dictionary = std::decay_t<decltype(*qm.english)>;
    if (auto d = Dictionary::load_prefix(qm.folder, *lang)) detail::apply(*d, c);
    if (qm.english) detail::apply(*qm.english, c);
}

template <class Install>
Content Content::from_qm_in(const Install& qm, const std::optional<std::string>& lang) {
    Content c = from_qm(qm);
    c.translate_data(qm, lang);
    return c;
}

// A copy whose base-game texts are reset to the install's own and then
// translated; package rows keep theirs.
template <class Install>
Content Content::retitled(const Install& qm, const std::optional<std::string>& lang) const {
    Content c = clone();
    for (auto& u : c.units)
        for (const auto& q : qm.units)
            if (q.global_index == u.global_index) {
                u.name = q.name;
                u.descript = q.descript;
                break;
            }
    for (auto& i : c.items)
        for (const auto& q : qm.artefacts)
            if (q.global_index == i.global_index) {
                i.name = q.name;
                i.descript = q.descript;
                break;
            }
    for (auto& s : c.spells)
        for (const auto& q : qm.spells)
            if (q.id == s.id) {
                s.name = q.name;
                break;
            }
    c.translate_data(qm, lang);
    return c;
}

}  // namespace rules::content
