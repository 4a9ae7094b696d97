#include "authoring/studio/texts/texts.hpp"

#include <algorithm>

namespace studio::texts {

namespace {

std::vector<std::string> parts_of(std::string_view key) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t dot = key.find('.', at);
        parts.emplace_back(key.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
        if (dot == std::string_view::npos) return parts;
        at = dot + 1;
    }
}

}  // namespace

std::string bare(std::string_view part) { return toml_doc::edit::key_text(part); }

std::string empty_file(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string out = "# Texts of one language: one key = \"text\" per line, grouped by its dotted parts.\n";
    // Groups in the order of their first key; a group's keys together, so
    // no header is written twice and no key lands under a foreign header.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const std::string& key : keys) {
        auto parts = parts_of(key);
        const std::string leaf = parts.back();
        parts.pop_back();
        std::string header;
        for (std::size_t i = 0; i < parts.size(); ++i) header += (i ? "." : "") + bare(parts[i]);
        if (parts.empty()) {
            out += bare(leaf) + " = \"\"\n";
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == header; });
        if (it == groups.end()) it = groups.insert(groups.end(), {header, {}});
        it->second.push_back(leaf);
    }
    for (const auto& [header, leaves] : groups) {
        out += "\n[" + header + "]\n";
        for (const std::string& leaf : leaves) out += bare(leaf) + " = \"\"\n";
    }
    return out;
}

std::pair<std::string, doc::DocEdit> set_cell(std::string_view lang, std::string_view key, std::string_view text) {
    auto parts = parts_of(key);
    const std::string leaf = parts.back();
    parts.pop_back();
    doc::Path path;
    for (std::string& p : parts) path.push_back(doc::Hop{std::move(p), std::nullopt});
    return {"texts/" + std::string(lang) + ".toml",
            doc::DocEdit{doc::DocEdit::Set{std::move(path), leaf, toml_doc::edit::Value::string(text)}}};
}

}  // namespace studio::texts
