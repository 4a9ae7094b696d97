#include "authoring/pack_tools/check/texts.hpp"

#include <set>

#include "authoring/pack_tools/check/glyphs.hpp"
#include "authoring/pack_tools/map_check/map_check.hpp"

namespace pack_tools::check {

std::string stanza(std::string_view key) {
    const auto dot = key.rfind('.');
    if (dot == std::string_view::npos) return std::string(key) + " = \"\u2026\"";
    return "[" + std::string(key.substr(0, dot)) + "] " + std::string(key.substr(dot + 1)) + " = \"\u2026\"";
}

std::vector<KeyUse> used_keys(const pack::load::Package& p) {
    std::vector<KeyUse> out;
    if (p.manifest) {
        pack::diag::Report quiet;
        const std::string_view text = pack::load::text_of(p.files.files, "package.toml", quiet).value_or("");
        out.push_back({p.manifest->title, "package.toml", pack::load::key_line(text, "title")});
        if (p.manifest->description)
            out.push_back({*p.manifest->description, "package.toml", pack::load::key_line(text, "description")});
    }
    const auto specs = [&](const auto& list) {
        for (const auto& s : list) {
            out.push_back({s.value.name, s.file, s.line});
            if (s.value.description) out.push_back({*s.value.description, s.file, s.line});
        }
    };
    specs(p.units);
    specs(p.items);
    for (const auto& d : p.dialogs) {
        out.push_back({d.value.title, d.file, d.line});
        out.push_back({d.value.text, d.file, d.line});
        for (const auto& c : d.value.choices) out.push_back({c.text, d.file, d.line});
    }
    // Quests in triggers, then in dialog choices, each at its holder's place.
    const auto quests = [&](const std::vector<pack::triggers::Action>& acts, const std::string& file,
                            std::uint32_t line) {
        for (const auto& a : acts)
            if (const auto* q = std::get_if<pack::triggers::act::Quest>(&a)) {
                out.push_back({q->title, file, line});
                out.push_back({q->text, file, line});
            }
    };
    for (const auto& t : p.triggers) quests(t.value.actions, t.file, t.line);
    for (const auto& d : p.dialogs)
        for (const auto& c : d.value.choices) quests(c.actions, d.file, d.line);
    for (auto& use : map_check::text_keys(p)) out.push_back({std::move(use.key), std::move(use.file), use.line});
    return out;
}

void text_rules(const pack::load::Package& p, pack::diag::Report& r) {
    if (p.texts.empty())
        r.error_hint("", std::nullopt, "the package has no texts/<lang>.toml",
                     "add texts/en.toml (or any one language) with the texts the package uses");
    std::set<std::string> seen;
    for (const auto& use : used_keys(p)) {
        if (!seen.insert(use.key).second) continue;
        std::vector<std::string_view> missing;
        for (const auto& [lang, flat] : p.texts)
            if (!flat.contains(use.key)) missing.push_back(lang);
        if (missing.empty() && !p.texts.empty()) continue;
        if (missing.size() == p.texts.size()) {
            const std::string first = p.texts.empty() ? "en" : p.texts.begin()->first;
            r.error_hint(use.file, use.line, "text key `" + use.key + "` has no text in any language",
                         "add it to texts/" + first + ".toml: " + stanza(use.key));
            continue;
        }
        std::string list;
        for (auto l : missing) list += (list.empty() ? "" : ", ") + std::string(l);
        r.warning_hint(use.file, use.line, "text key `" + use.key + "` has no text in " + list,
                       "add it to texts/" + std::string(missing.front()) + ".toml: " + stanza(use.key));
    }
    // A map keeps its texts each up to a NUL: one would cut its text short
    // and the map file could not be written at all.
    for (const auto& [lang, flat] : p.texts) {
        const std::string file = "texts/" + lang + ".toml";
        std::optional<std::string_view> content;
        for (const auto& [key, text] : flat) {
            if (text.find('\0') == std::string::npos) continue;
            if (!content) {
                pack::diag::Report quiet;
                content = pack::load::text_of(p.files.files, file, quiet).value_or("");
            }
            r.error_hint(file, key_line(*content, key), "text `" + key + "` holds a NUL character",
                         "remove the \\u0000 from the text");
        }
    }
    if (p.texts.empty()) return;
    // The program's faces never change: each thread parses them once and
    // keeps them (FreeType faces are not shared between threads).
    thread_local const Faces faces(Faces::program());
    glyph_rules(p, faces, r);
}

}  // namespace pack_tools::check
