#include "game/rules/words/words.hpp"

#include "core/diag/panic.hpp"
#include "core/i18n/i18n.hpp"
#include "core/search/search.hpp"

namespace rules::words {

using Args = std::initializer_list<std::pair<std::string_view, std::string_view>>;

bool russian() { return i18n::lang() == i18n::Lang::Russian; }

std::string tr(std::string_view english) { return std::string(i18n::tr(english)); }

std::string fill(std::string_view tmpl, Args args) {
    const auto* a = args.begin();
    switch (args.size()) {
        case 0: return i18n::fill(tmpl, {});
        case 1: return i18n::fill(tmpl, {i18n::Arg(a[0].first, a[0].second)});
        case 2: return i18n::fill(tmpl, {i18n::Arg(a[0].first, a[0].second), i18n::Arg(a[1].first, a[1].second)});
        default: diag::panic("rules::words::fill takes at most two values");
    }
}

std::optional<Match> matches(std::string_view query, std::string_view main, std::span<const std::string_view> further) {
    auto m = search::matches(query, main, further);
    if (!m) return std::nullopt;
    Match out;
    if (m->range) out.range = std::make_pair(m->range->start, m->range->end);
    return out;
}

}  // namespace rules::words
