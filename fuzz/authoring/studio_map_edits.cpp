// Map edits, in place against the whole text: a map text and a run of edits
// are drawn from the input; where an in-place splice is made its text is the
// whole-text edit's byte for byte, the spans it kept are a fresh listing's and
// the rows it shifted a fresh reading's, and where it gives up it changes
// nothing. The same run through a workspace is undone back to the first
// bytes. About sixteen edits an input: MORVEK_FUZZ_RUNS=70000 runs a million.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/studio/edit/in_place.hpp"
#include "authoring/studio/shift_rows.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

using studio::edit::Edit;
using studio::edit::Kind;
using studio::edit::Locator;
namespace te = toml_doc::edit;

const std::string FILE_ = "maps/m/map.toml";

struct Draw {
    const std::uint8_t* at;
    const std::uint8_t* end;
    unsigned operator()(unsigned n) { return at < end ? *at++ % n : 0; }
    bool coin() { return (*this)(2) == 1; }
};

const char* KIND_NAMES[] = {"hero", "building", "army", "point", "object"};

std::string entry(Draw& d, Kind kind, int serial) {
    std::string s;
    if (d(4) == 0) s += "# entry " + std::to_string(serial) + "\n";
    s += kind == Kind::Hero ? "[hero]\n" : "[[" + std::string(KIND_NAMES[static_cast<int>(kind)]) + "]]\n";
    if (kind != Kind::Hero && kind != Kind::Object) {
        const unsigned id = d(4);
        if (id == 1) s += "id = \"e" + std::to_string(serial) + "\"\n";
        else if (id == 2) s += "id = " + std::to_string(serial) + "\n";
        else if (id == 3) s += "id = \"dup\"\n";
    }
    if (kind == Kind::Object) s += std::string("kind = \"") + (d.coin() ? "tree" : "rock") + "\"\n";
    if (d(5) != 0)
        s += "cell = [" + std::to_string(d(60)) + ", " + std::to_string(d(60)) + "]" + (d.coin() ? "  # here" : "") +
             "\n";
    if (kind == Kind::Army) {
        const unsigned t = d(4);
        if (t == 1) s += "troops = [{ unit = \"a\", count = 1 }]\n";
        if (t == 2) s += "troops = [\n  { unit = \"a\" },\n  { unit = \"b\" },\n]\n";
        if (t == 3) s += "gold = 5\n[[army.troops]]\nunit = \"c\" # nested\n";
    }
    if (kind == Kind::Object && d(3) == 0) s += "sprite = " + (d(4) == 0 ? "\"s\"" : std::to_string(serial * 7)) + "\n";
    return s;
}

std::string map_text(Draw& d) {
    std::string s;
    if (d.coin()) s += "title = \"T\"\n";
    if (d.coin()) s += "\n" + entry(d, Kind::Hero, 0);
    const unsigned n = d(9);
    for (unsigned i = 0; i < n; ++i) {
        s += d(3) == 0 ? "" : "\n";
        s += entry(d, static_cast<Kind>(1 + d(4)), static_cast<int>(i + 1));
        if (d(10) == 0) s += "# --- end generated\n";
    }
    if (d(4) == 0) s += "\n[victory]\nkind = \"defeat_all\"\n";
    if (d(8) == 0) {
        std::string crlf;
        for (char c : s) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        s = std::move(crlf);
    }
    // Without its last line break (both bytes of a CRLF).
    if (d(8) == 0 && !s.empty()) {
        s.pop_back();
        if (!s.empty() && s.back() == '\r') s.pop_back();
    }
    return s;
}

Locator target(Draw& d, const studio::edit::SpanList& spans) {
    const Kind kind = static_cast<Kind>(d(5));
    Locator at{FILE_, kind, std::nullopt, d(6)};
    if (!spans.empty() && d(3) != 0) {
        const auto& l = spans[d(static_cast<unsigned>(spans.size()))].first;
        at = Locator{FILE_, l.kind, d(3) == 0 ? l.id : std::nullopt, l.index};
    }
    if (d(6) == 0) at.id = "dup";
    return at;
}

te::Value value(Draw& d) {
    switch (d(4)) {
        case 0: return te::Value::integer(static_cast<long long>(d(1000)) - 10);
        case 1: return te::Value::string(d.coin() ? "x \"q\"" : "e1");
        case 2: return te::Value::boolean(d.coin());
        default: return te::Value::array({te::Value::integer(d(9)), te::Value::string("t")});
    }
}

const char* KEYS[] = {"id", "cell", "gold", "troops", "name", "kind", "sprite", "radius", "color", "classes"};

Edit edit(Draw& d, const studio::edit::SpanList& spans) {
    Locator at = target(d, spans);
    switch (d(6)) {
        case 0: return Edit{Edit::Move{at, static_cast<std::int32_t>(d(70)) - 2, static_cast<std::int32_t>(d(70))}};
        case 1: return Edit{Edit::Set{at, KEYS[d(10)], value(d)}};
        case 2: {
            std::vector<te::Value> vs;
            for (unsigned i = d(3); i > 0; --i) vs.push_back(te::Value::parse("{ unit = \"u\", count = 2 }").value());
            return Edit{Edit::SetList{at, KEYS[d(10)], std::move(vs)}};
        }
        case 3: return Edit{Edit::RemoveKey{at, KEYS[d(10)]}};
        case 4: {
            Draw inner = d;
            std::string frag = entry(inner, at.kind, 90 + static_cast<int>(d(9)));
            if (d(3) == 0) frag += "\n" + entry(inner, at.kind, 99);
            if (d(8) == 0) frag += "\n" + entry(inner, Kind::Object, 98);
            d.at = inner.at;
            return Edit{Edit::Add{at, frag}};
        }
        default: return Edit{Edit::Delete{at}};
    }
}

studio::edit::SpanList listed(const std::string& text) {
    auto s = studio::edit::spans(FILE_, text);
    return s ? std::move(s).value() : studio::edit::SpanList{};
}

void check_rows(std::vector<studio::brush::ObjectRow> rows, const std::vector<studio::edit::Shift>& shifts, bool batch,
                const std::string& text) {
    if (batch) studio::shift_rows_changed(rows, shifts);
    else
        for (const auto& s : shifts) studio::shift_rows(rows, s);
    if (rows != studio::brush::object_rows(text)) std::abort();
}

studio::Workspace& workspace() {
    static const std::filesystem::path root = [] {
        char tmpl[] = "/tmp/fuzz-map-edits-XXXXXX";
        return std::filesystem::path(::mkdtemp(tmpl));
    }();
    // The folder goes at exit, after the workspace (made later, so gone first).
    static struct Tidy {
        ~Tidy() {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    } tidy;
    static studio::Workspace ws = [] {
        std::filesystem::create_directories(root / "maps/m");
        std::ofstream(root / "package.toml") << "id = \"f\"\n";
        std::ofstream(root / FILE_) << "";
        return studio::Workspace::open(root).value();
    }();
    return ws;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Draw d{data, data + size};
    const std::string first = map_text(d);
    std::string text = first;
    // Spans belong to a text that parses; a stale text takes no edit at all.
    if (studio::edit::parse_error(text)) std::abort();
    auto spans = listed(text);
    std::vector<Edit> done;
    for (int step = 0; step < 16 && d.at < d.end; ++step) {
        if (d(5) == 0) {
            // A batch on one file, in place against one edit after another.
            std::vector<Edit> batch;
            for (unsigned i = 1 + d(4); i > 0; --i) batch.push_back(edit(d, spans));
            const bool deletes = d.coin();
            if (deletes)
                for (Edit& e : batch) e = Edit{Edit::Delete{e.at()}};
            auto kept = spans;
            std::optional<std::pair<std::string, std::vector<studio::edit::Shift>>> r;
            if (deletes) {
                std::vector<Locator> ls;
                for (const Edit& e : batch) ls.push_back(e.at());
                r = studio::edit::remove_all_in_place(text, kept, ls);
            } else {
                r = studio::edit::edit_batch_in_place(text, kept, batch);
            }
            if (!r) {
                if (kept != spans) std::abort();
                continue;
            }
            std::string whole = text;
            for (const Edit& e : batch) {
                auto next = studio::edit::apply_to_text(whole, e);
                if (!next) std::abort();
                whole = std::move(next).value();
            }
            if (r->first != whole || kept != listed(whole) || studio::edit::parse_error(whole)) std::abort();
            check_rows(studio::brush::object_rows(text), r->second, !deletes, whole);
            text = std::move(whole);
            spans = std::move(kept);
            done.insert(done.end(), batch.begin(), batch.end());
            continue;
        }
        const Edit e = edit(d, spans);
        auto kept = spans;
        auto r = studio::edit::edit_in_place(text, kept, e);
        auto whole = studio::edit::apply_to_text(text, e);
        if (r) {
            if (!whole || r->first != whole.value() || kept != listed(r->first)) std::abort();
            check_rows(studio::brush::object_rows(text), {r->second}, false, r->first);
        } else if (kept != spans) {
            std::abort();
        }
        if (whole) {
            if (studio::edit::parse_error(whole.value())) std::abort();
            text = std::move(whole).value();
            spans = listed(text);
            done.push_back(e);
        }
    }
    // Through the workspace, whose steps undo back to the first bytes.
    studio::Workspace& ws = workspace();
    ws.history = {};
    ws.group.reset();
    if (ws.set_texts("start", {{FILE_, first}})) std::abort();
    for (const Edit& e : done) (void)ws.apply(e);
    if (ws.docs[ws.open_doc(FILE_).value()].text != text) std::abort();
    while (!ws.history.undo.empty() && ws.history.undo.back().label != "start")
        if (!ws.undo()) std::abort();
    if (ws.docs[ws.open_doc(FILE_).value()].text != first) std::abort();
    return 0;
}
