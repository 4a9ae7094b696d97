// Document edits and trigger templates over any text: a document that reads
// writes back byte for byte, every edit that succeeds leaves a text that
// reads with the value it set, quoted names read back as themselves, and a
// filled template still reads. Input: a text, NUL, edit choices, NUL, a name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/driver/broke.hpp"
#include "fuzz/driver/split.hpp"
#include "authoring/studio/doc/doc_edit.hpp"
#include "authoring/studio/templates/templates.hpp"
#include "authoring/studio/texts/texts.hpp"
#include "core/text/utf8.hpp"

namespace {

using studio::doc::DocEdit;
using studio::doc::Hop;
using studio::doc::Pick;
namespace te = toml_doc::edit;

using fuzz::broke;

struct Draw {
    std::string_view s;
    std::size_t at = 0;
    unsigned operator()(unsigned n) { return at < s.size() ? static_cast<unsigned char>(s[at++]) % n : 0; }
};

const char* NAMES[] = {"trigger", "dialog", "choice", "vars", "id", "when", "a", "b", "x y", ""};

std::optional<Pick> pick(Draw& d) {
    switch (d(4)) {
        case 0: return std::nullopt;
        case 1: return Pick::position(d(4));
        case 2: return Pick::id("t" + std::to_string(d(3)));
        default: return Pick::id("d1");
    }
}

studio::doc::Path path(Draw& d) {
    studio::doc::Path p;
    for (unsigned n = d(3); n > 0; --n) p.push_back(Hop{NAMES[d(10)], pick(d)});
    return p;
}

DocEdit edit(Draw& d, const std::string& name) {
    switch (d(5)) {
        case 0: return DocEdit{DocEdit::Set{path(d), d(3) == 0 ? name : NAMES[d(10)], te::Value::string(name)}};
        case 1: return DocEdit{DocEdit::RemoveKey{path(d), NAMES[d(10)]}};
        case 2:
            return DocEdit{DocEdit::AddEntry{
                path(d), NAMES[d(4)], {{"id", te::Value::string("t9")}, {name, te::Value::integer(1)}}}};
        case 3: return DocEdit{DocEdit::DeleteEntry{path(d), NAMES[d(4)], pick(d)}};
        default: return DocEdit{DocEdit::MoveEntry{path(d), NAMES[d(4)], d(4), d(4)}};
    }
}

const char* STORY =
    "[vars]\nseen = false # flag\n\n"
    "[[trigger]]\nid = \"t0\"\nwhen = \"day_start\"  # daily\n\n"
    "[[trigger]]\nid = \"t1\"\n\n"
    "[[dialog]]\nid = \"d1\"\n[[dialog.choice]]\ntext = \"a\"\n\n"
    "[[dialog]]\nid = \"d2\"\n[[dialog.choice]]\ntext = \"z\"\n";

void edits_on(std::string text, Draw& d, const std::string& name) {
    for (int i = 0; i < 8 && d.at < d.s.size(); ++i) {
        const DocEdit e = edit(d, name);
        auto out = studio::doc::apply_text(text, e);
        if (!out) continue;
        auto back = toml_doc::parse(out.value());
        if (!back) {
            std::fprintf(stderr, "text:\n%s\nedited:\n%s\n", text.c_str(), out.value().c_str());
            broke("an edit left a text that does not read");
        }
        if (const auto* s = std::get_if<DocEdit::Set>(&e.what); s && s->path.empty()) {
            const toml_doc::Key k =
                back.value().root().find(::text::is_utf8(s->key) ? s->key : ::text::lossy_utf8(s->key));
            if (!k || k.value().kind() != toml_doc::Kind::String || k.value().text() != s->value.text)
                broke("a set value reads otherwise");
        }
        text = std::move(out).value();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input() = std::string_view(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::split(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
    const std::string text(parts[0]);
    Draw d{parts.size() > 1 ? parts[1] : std::string_view{}};
    const std::string name(parts.size() > 2 ? parts[2] : std::string_view("gate_talk"));

    const bool reads = bool(toml_doc::parse(text));
    if (reads) {
        auto doc = te::parse(text);
        if (!doc || doc.value().write() != text) broke("a text does not write back as read");
        Draw again = d;
        edits_on(text, again, name);
    }
    edits_on(STORY, d, name);

    const std::string clean = ::text::is_utf8(name) ? name : ::text::lossy_utf8(name);
    auto line = toml_doc::parse(te::key_text(name) + " = " + te::quoted(name) + "\n");
    if (!line) broke("a quoted name does not read");
    const toml_doc::Key k = line.value().root().find(clean);
    if (!k || k.value().text() != clean) broke("a quoted name reads otherwise");
    (void)studio::texts::empty_file({name, "a." + name, name + ".b"});

    studio::templates::Names names;
    names.dialog = name;
    names.var = name;
    const std::string tpl =
        "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\ndialog = \"my_dialog\"\nset = \"my_var\"\n";
    const std::string filled = studio::templates::fill_placeholders(tpl, names);
    if (!toml_doc::parse(filled) || !studio::templates::trigger_fields(filled, name, "main"))
        broke("a filled template does not read");
    (void)studio::templates::trigger_fields(studio::templates::fill_placeholders(text, names), name, "main");
    return 0;
}
