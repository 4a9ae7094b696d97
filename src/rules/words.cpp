#include "rules/words.hpp"

#include "diag/panic.hpp"

#if __has_include("search/search.hpp")
#include "search/search.hpp"
#define MORVEK_RULES_HAVE_SEARCH 1
#endif

#if __has_include("i18n/i18n.hpp")
#include "i18n/i18n.hpp"
#define MORVEK_RULES_HAVE_I18N 1
#endif

namespace rules::words {

using Args = std::initializer_list<std::pair<std::string_view, std::string_view>>;

#ifdef MORVEK_RULES_HAVE_I18N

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

#else

// Until the interface language is in the tree: English only.
bool russian() { return false; }

std::string tr(std::string_view english) { return std::string(english); }

std::string fill(std::string_view tmpl, Args args) {
    std::string out;
    for (size_t i = 0; i < tmpl.size();) {
        char c = tmpl[i];
        if ((c == '{' || c == '}') && i + 1 < tmpl.size() && tmpl[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t end = tmpl.find('}', i + 1);
            if (end != std::string_view::npos) {
                std::string_view name = tmpl.substr(i + 1, end - i - 1);
                const std::pair<std::string_view, std::string_view>* hit = nullptr;
                for (const auto& a : args)
                    if (a.first == name) hit = &a;
                if (hit) {
                    out += hit->second;
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

#endif

#ifdef MORVEK_RULES_HAVE_SEARCH

std::optional<Match> matches(std::string_view query, std::string_view main, std::span<const std::string_view> further) {
    auto m = search::matches(query, main, further);
    if (!m) return std::nullopt;
    Match out;
    if (m->range) out.range = std::make_pair(m->range->start, m->range->end);
    return out;
}

#else

namespace {

// Until the search texts are in the tree: ASCII case folding only.
std::string fold(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

std::optional<Match> matches(std::string_view query, std::string_view main, std::span<const std::string_view> further) {
    std::string q = fold(query), m = fold(main);
    Match out;
    size_t i = 0;
    while (i < q.size()) {
        while (i < q.size() && (q[i] == ' ' || q[i] == '\t' || q[i] == '\n')) ++i;
        size_t j = i;
        while (j < q.size() && q[j] != ' ' && q[j] != '\t' && q[j] != '\n') ++j;
        if (j == i) break;
        std::string_view word(q.data() + i, j - i);
        size_t at = m.find(word);
        if (at != std::string::npos) {
            if (!out.range) out.range = std::make_pair(at, at + word.size());
        } else {
            bool found = false;
            for (std::string_view f : further) found = found || fold(f).find(word) != std::string::npos;
            if (!found) return std::nullopt;
        }
        i = j;
    }
    return out;
}

#endif

}  // namespace rules::words
