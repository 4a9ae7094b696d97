#include "formats/qm/text/english.hpp"

#include <algorithm>
#include <fcntl.h>
#include <utility>

#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/text/english_bundled.hpp"
#include "formats/qm/install/find.hpp"
#include "formats/qm/install/overlay.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/ascii.hpp"
#include "core/search/unicode.hpp"

namespace qm::text::english {

namespace {

namespace fs = std::filesystem;
using search::unicode::trim;

// A data language's header sits on the first line; a few KiB are plenty,
// and an odd huge file is not read whole.
constexpr size_t HEADER_READ_LIMIT = 4096;

std::optional<std::string> read_bytes(const fs::path& path, size_t limit = std::string::npos) {
    auto read = [&]() -> base::Result<std::string, platform::FileError> {
        if (limit == std::string::npos) return platform::read_file(path);
        platform::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return base::err(platform::sys_error(path));
        return platform::read_at(fd.get(), 0, limit, path);
    }();
    if (!read) return std::nullopt;
    return std::move(*read);
}

// Adds the translations of one translated file T of the Russian file R.
void add_pairs(const ini::Ini& r, const ini::Ini& t, std::unordered_map<std::string, std::string>& map,
               std::string_view russian_file, std::string_view translated_file) {
    bool same = r.sections.size() == t.sections.size();
    size_t at = 0;
    for (; same && at < r.sections.size(); ++at) same = r.sections[at].name == t.sections[at].name;
    if (!same) {
        const std::string where = r.sections.size() != t.sections.size()
                                      ? std::to_string(t.sections.size()) + " sections, " + std::string(russian_file) +
                                            " has " + std::to_string(r.sections.size())
                                      : "section " + std::to_string(at) + " is [" +
                                            std::string(t.sections[at - 1].name) + "], not [" +
                                            std::string(r.sections[at - 1].name) + "]";
        diag::log("english: " + std::string(translated_file) + " does not match " + std::string(russian_file) + " (" +
                  where + "); its texts are not used");
        return;
    }
    for (size_t i = 0; i < t.sections.size(); ++i) {
        for (const auto& [key, value] : t.sections[i].entries) {
            const std::string_view* russian = r.sections[i].get(key);
            if (!russian) continue;
            std::string_view from = trim(*russian);
            if (from.empty()) continue;
            map.insert_or_assign(std::string(from), std::string(trim(value)));
        }
    }
}

template <class Row>
void translate(const Dictionary& d, Row& row, bool descript) {
    if (auto e = d.english(row.name)) row.name = std::string(*e);
    if constexpr (requires { row.descript; })
        if (descript)
            if (auto e = d.english(row.descript)) row.descript = std::string(*e);
}

}  // namespace

std::optional<std::string_view> bundled(std::string_view name) {
    for (const BundledFile* f = BUNDLED_FILES; f->name; ++f)
        if (::text::ascii::iequals(f->name, name))
            return std::string_view(reinterpret_cast<const char*>(f->bytes), f->size);
    return std::nullopt;
}

std::optional<ini::Ini> read(const fs::path& folder, std::string_view file) {
    auto found = install::find_path(folder, file);
    if (!found) return std::nullopt;
    auto bytes = read_bytes(found.value());
    if (!bytes) return std::nullopt;
    return ini::Ini::from_cp1251(std::move(*bytes));
}

std::string data_file(std::string_view prefix, std::string_view russian_file) {
    size_t us = russian_file.find('_');
    return std::string(prefix) + "_" +
           std::string(us == std::string_view::npos ? russian_file : russian_file.substr(us + 1));
}

std::optional<ini::Ini> data_ini(const fs::path& folder, std::string_view prefix, std::string_view russian_file,
                                 Bundled built_in) {
    const std::string name = data_file(prefix, russian_file);
    if (auto own = read(folder, name)) return own;
    if (auto bytes = built_in(name)) return ini::Ini::from_cp1251(*bytes);
    return std::nullopt;
}

std::optional<ini::Ini> english_ini(const fs::path& folder, std::string_view russian_file, Bundled built_in) {
    return data_ini(folder, "Eng", russian_file, built_in);
}

std::optional<Dictionary> Dictionary::load_prefix(const fs::path& folder, std::string_view prefix, Bundled built_in) {
    const auto units = read(folder, "Rus_Units.ini");
    const auto artefacts = read(folder, "Rus_Artefacts.ini");
    const auto spells = read(folder, "Rus_Spells.ini");
    auto given = [](const std::optional<ini::Ini>& i) { return i ? &*i : nullptr; };
    return load_prefix(folder, prefix, Russian{given(units), given(artefacts), given(spells)}, built_in);
}

std::optional<Dictionary> Dictionary::load_prefix(const fs::path& folder, std::string_view prefix,
                                                  const Russian& russian, Bundled built_in) {
    Dictionary d;
    d.texts = data_ini(folder, prefix, "Rus_Quelmarch.ini", built_in);
    const std::pair<const char*, const ini::Ini*> files[] = {
        {"Rus_Units.ini", russian.units}, {"Rus_Artefacts.ini", russian.artefacts}, {"Rus_Spells.ini", russian.spells}};
    for (const auto& [file, r] : files) {
        if (!r) continue;
        if (auto t = data_ini(folder, prefix, file, built_in)) add_pairs(*r, *t, d.map, file, data_file(prefix, file));
    }
    if (d.map.empty() && !d.texts) return std::nullopt;
    return d;
}

std::optional<std::string_view> Dictionary::english(std::string_view text) const {
    auto it = map.find(std::string(trim(text)));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

void Dictionary::apply(std::vector<data::UnitDef>& units, std::vector<data::ArtefactDef>& items,
                       std::vector<data::SpellDef>& spells) const {
    for (auto& u : units) translate(*this, u, true);
    for (auto& a : items) translate(*this, a, true);
    for (auto& s : spells) translate(*this, s, false);
}

std::optional<std::string> header_name(std::string_view first_line) {
    static constexpr std::string_view BOM = "\xEF\xBB\xBF";
    while (first_line.starts_with(BOM)) first_line.remove_prefix(BOM.size());
    first_line = trim(first_line);
    static constexpr std::string_view MARK = "; Morvek translation:";
    if (!first_line.starts_with(MARK)) return std::nullopt;
    std::string_view name = trim(first_line.substr(MARK.size()));
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> units_prefix(std::string_view file_name) {
    const std::string suffix = data_file("", "Rus_Units.ini");
    if (file_name.size() < suffix.size() ||
        !::text::ascii::iequals(file_name.substr(file_name.size() - suffix.size()), suffix))
        return std::nullopt;
    std::string_view prefix = file_name.substr(0, file_name.size() - suffix.size());
    if (prefix.empty() || ::text::ascii::iequals(prefix, "Rus")) return std::nullopt;
    return std::string(prefix);
}

std::vector<DataLanguage> discover(const fs::path& folder) {
    std::vector<DataLanguage> out;
    auto entries = install::read_dir_overlaid(folder);
    if (!entries) return out;
    for (const install::DirEntry& entry : entries.value()) {
        auto prefix = units_prefix(entry.name);
        if (!prefix || ::text::ascii::iequals(*prefix, "Eng")) continue;
        auto head = read_bytes(entry.path, HEADER_READ_LIMIT);
        if (!head) continue;
        size_t end = head->find_first_of("\r\n");
        if (auto name = header_name(text::decode(std::string_view(*head).substr(0, end))))
            out.push_back({std::move(*prefix), std::move(*name)});
    }
    std::vector<std::pair<std::string, size_t>> keys;
    for (size_t i = 0; i < out.size(); ++i) keys.emplace_back(search::unicode::lower(out[i].name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return out[a.second].prefix < out[b.second].prefix;
    });
    std::vector<DataLanguage> sorted;
    for (const auto& k : keys) sorted.push_back(std::move(out[k.second]));
    return sorted;
}

}  // namespace qm::text::english
