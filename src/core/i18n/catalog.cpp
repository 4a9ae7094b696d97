#include "core/i18n/catalog.hpp"

#include "core/diag/panic.hpp"
#include "core/diag/secret.hpp"
#include "core/search/unicode.hpp"

namespace i18n {

namespace {

using search::unicode::trim;

std::string error_at(std::string_view file, uint32_t line, std::string_view what, std::string_view text) {
    return std::string(file) + ":" + std::to_string(line) + ": " + std::string(what) + diag::escaped(text);
}

}  // namespace

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) {
            out += '\\';
            break;
        }
        char n = text[++i];
        out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    }
    return out;
}

base::Result<std::vector<Entry>, std::string> parse_catalog(std::string_view file, std::string_view text) {
    std::vector<Entry> out;
    uint32_t number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        std::string_view raw = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        size_t sep = line.find(" = ");
        if (sep == std::string_view::npos) return base::err(error_at(file, number, "no \" = \" in ", line));
        std::string english = unescape(trim(line.substr(0, sep)));
        std::string russian = unescape(trim(line.substr(sep + 3)));
        if (english.empty() || russian.empty()) return base::err(error_at(file, number, "empty text in ", line));
        out.push_back({std::move(english), std::move(russian), std::string(file), number});
    }
    return out;
}

std::vector<Entry> ru_entries() { return entries_of({CATALOG_FILES, CATALOG_FILE_COUNT}); }

std::vector<Entry> entries_of(std::span<const CatalogFile> files) {
    std::vector<Entry> all;
    for (const CatalogFile& f : files) {
        auto r = parse_catalog(f.name, f.text);
        if (!r) diag::panic(r.error());
        for (Entry& e : r.value()) all.push_back(std::move(e));
    }
    return all;
}

}  // namespace i18n
