// Story file texts and ids through the story model: drafts of any trigger
// or dialog never drop a row without saying so, and a rename of a variable
// changes only the renamed values and the declaring key, reads again, and
// renamed back gives the text it started from. Input: a text, NUL, an id,
// NUL, the old name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "authoring/studio/story/story.hpp"
#include "authoring/studio/vars/vars.hpp"
#include "fuzz/driver/broke.hpp"
#include "fuzz/driver/split.hpp"

namespace {

using fuzz::broke;

// The number of items of a list of the entry, 0 when it is none.
std::size_t items(toml_doc::Value entry, std::string_view key) {
    const toml_doc::Key k = entry.find(key);
    return k && k.value().kind() == toml_doc::Kind::Array ? k.value().size() : 0;
}

void drafts(std::string_view text, std::string_view id) {
    auto doc = toml_doc::parse(text);
    const auto trigger = studio::story::trigger_draft(text, id);
    const auto dialog = studio::story::dialog_draft(text, id);
    if (!doc) {
        if (trigger || dialog) broke("a draft of a text that does not read");
        return;
    }
    if (trigger) {
        const auto entry = studio::story::find_entry(doc->root(), "trigger", id);
        if (!entry) broke("a trigger draft without its entry");
        if (!trigger->if_kept && trigger->if_rows.size() != items(*entry, "if")) broke("a draft dropped a condition");
        if (!trigger->then_kept && trigger->then_rows.size() != items(*entry, "then"))
            broke("a draft dropped an action");
        (void)studio::story::validate(studio::story::Section::When, trigger->when);
        for (const auto& r : trigger->then_rows) (void)studio::story::validate(studio::story::Section::Then, r);
    }
    if (dialog && !dialog->choices_kept) {
        const auto entry = studio::story::find_entry(doc->root(), "dialog", id);
        if (!entry || dialog->choices.size() != items(*entry, "choice")) broke("a draft dropped a choice");
    }
}

// What stood where the new name now stands read as the old name.
bool was_old(std::string_view gap, std::string_view old) {
    if (gap == old) return true;
    for (const char* q : {"\"", "\"\"\"", "'''"}) {
        auto doc = toml_doc::parse("x = " + std::string(q) + std::string(gap) + q + "\n");
        if (doc && doc->root().find("x").value().kind() == toml_doc::Kind::String &&
            doc->root().find("x").value().text() == old)
            return true;
    }
    return false;
}

void renames(std::string_view text, std::string_view old) {
    // A name the text does not hold and that cannot overlap itself, so each
    // place it stands in the result is one renamed piece.
    std::string fresh = "q";
    do fresh += 'z';
    while (text.find(fresh) != std::string_view::npos);
    const auto renamed = studio::vars::rename_in_story(text, old, fresh);
    if (!renamed) {
        if (toml_doc::parse(text)) broke("a text that reads was refused");
        return;
    }
    if (!*renamed) return;
    const std::string& out = **renamed;
    if (!toml_doc::parse(out)) broke("a renamed text does not read");
    std::size_t in_at = 0, out_at = 0;
    bool all_plain = true;
    for (;;) {
        const std::size_t next = out.find(fresh, out_at);
        const std::string_view kept =
            std::string_view(out).substr(out_at, next == std::string::npos ? std::string::npos : next - out_at);
        if (next == std::string::npos) {
            if (text.substr(in_at) != kept) broke("a rename changed the text after the last name");
            break;
        }
        // The kept bytes come next in the old text, then what was renamed.
        const std::size_t found = text.find(kept, in_at);
        if (found != in_at) broke("a rename changed bytes it does not own");
        const std::size_t gap_start = in_at + kept.size();
        const std::string_view rest = std::string_view(out).substr(next + fresh.size());
        const std::size_t next_kept_end = rest.find(fresh);
        const std::string_view following = rest.substr(0, next_kept_end);
        // The first place the next kept piece follows a piece that read as the name.
        std::size_t gap_end = std::string_view::npos;
        if (following.empty()) gap_end = next_kept_end == std::string_view::npos ? text.size() : gap_start + old.size();
        else
            for (std::size_t p = text.find(following, gap_start); p != std::string_view::npos;
                 p = text.find(following, p + 1))
                if (was_old(text.substr(gap_start, p - gap_start), old)) {
                    gap_end = p;
                    break;
                }
        if (gap_end == std::string_view::npos || gap_end > text.size())
            broke("a rename replaced something that was not the name");
        const std::string_view gap = text.substr(gap_start, gap_end - gap_start);
        if (!was_old(gap, old)) broke("a rename replaced something that was not the name");
        all_plain = all_plain && gap == old;
        in_at = gap_end;
        out_at = next + fresh.size();
    }
    if (!studio::vars::name_ok(old) || !all_plain) return;
    const auto back = studio::vars::rename_in_story(out, fresh, old);
    if (!back || !*back || **back != text) broke("renaming back did not give the text again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input() = std::string_view(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::split(fuzz::input(), '\0');
    const std::string_view text = parts[0];
    const std::string_view id = parts.size() > 1 ? parts[1] : std::string_view("t");
    const std::string_view old = parts.size() > 2 ? parts[2] : std::string_view("dread");
    drafts(text, id);
    renames(text, old);
    return 0;
}
