// The story vocabulary read from its compiled-in data file, and a row's kind.
#include <array>

#include "authoring/studio/story/story.hpp"
#include "core/diag/panic.hpp"
#include "packages/pack/read/read.hpp"
#include "story_vocab_text.hpp"

namespace studio::story {

namespace {

struct ArgRow {
    std::string key, kind;
    std::optional<std::int64_t> min, max;
    std::optional<std::string> group;
    bool optional = false;
};
struct KindRow {
    std::string key, label;
    std::optional<std::string> main;
    std::optional<std::int64_t> min, max;
    std::vector<ArgRow> args;
};
struct VocabFile {
    std::vector<std::string> arg_kinds;
    std::vector<std::array<std::string, 2>> argument_labels;
    std::vector<KindRow> event, condition, action;
};

const auto& keys(pack::read::Of<ArgRow>) {
    using namespace pack::read;
    static const auto k = pack::read::record<ArgRow>(
        "ArgRow", required("key", &ArgRow::key), required("kind", &ArgRow::kind), optional("min", &ArgRow::min),
        optional("max", &ArgRow::max), optional("group", &ArgRow::group), defaulted("optional", &ArgRow::optional));
    return k;
}
const auto& keys(pack::read::Of<KindRow>) {
    using namespace pack::read;
    static const auto k = pack::read::record<KindRow>(
        "KindRow", required("key", &KindRow::key), required("label", &KindRow::label), optional("main", &KindRow::main),
        optional("min", &KindRow::min), optional("max", &KindRow::max), defaulted("args", &KindRow::args));
    return k;
}
const auto& keys(pack::read::Of<VocabFile>) {
    using namespace pack::read;
    static const auto k = pack::read::record<VocabFile>(
        "VocabFile", required("arg_kinds", &VocabFile::arg_kinds),
        required("argument_labels", &VocabFile::argument_labels), required("event", &VocabFile::event),
        required("condition", &VocabFile::condition), required("action", &VocabFile::action));
    return k;
}

base::Result<ArgKind, std::string> kind_named(const std::vector<std::string>& names, const std::string& name,
                                              std::optional<std::int64_t> min, std::optional<std::int64_t> max,
                                              const std::string& where) {
    std::size_t i = 0;
    while (i < names.size() && names[i] != name) ++i;
    if (i == names.size()) return base::err(where + ": no argument kind `" + name + "`");
    ArgKind k{static_cast<ArgTag>(i), 0, 0};
    if (k.tag == ArgTag::Int) {
        if (!min || !max || *min > *max) return base::err(where + ": a whole number needs min <= max");
        k.min = *min;
        k.max = *max;
    } else if (min || max) {
        return base::err(where + ": only a whole number has bounds");
    }
    return k;
}

base::Result<std::vector<KindSpec>, std::string> kinds_of(const std::vector<std::string>& names,
                                                          const std::vector<KindRow>& rows, bool with_main) {
    std::vector<KindSpec> out;
    for (const KindRow& r : rows) {
        KindSpec s{r.key, std::nullopt, {}, r.label};
        if (with_main != r.main.has_value()) return base::err(r.key + ": a main value is for conditions and actions");
        if (r.main) {
            auto k = kind_named(names, *r.main, r.min, r.max, r.key);
            if (!k) return base::err(k.error());
            s.main = *k;
        } else if (r.min || r.max) {
            return base::err(r.key + ": bounds without a main value");
        }
        for (const ArgRow& a : r.args) {
            auto k = kind_named(names, a.kind, a.min, a.max, r.key + "." + a.key);
            if (!k) return base::err(k.error());
            s.args.push_back({a.key, *k, a.group, a.optional});
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

const std::vector<KindSpec>& Vocabulary::of(Section s) const {
    switch (s) {
        case Section::When: return when;
        case Section::If: return if_;
        default: return then;
    }
}

base::Result<Vocabulary, std::string> read_vocabulary(std::string_view text) {
    auto file = pack::read::read_file<VocabFile>(text);
    if (!file) return base::err(file.error().message);
    if (file->arg_kinds.size() != ARG_TAGS)
        return base::err("the argument kinds are " + std::to_string(ARG_TAGS) + ", not " +
                         std::to_string(file->arg_kinds.size()));
    Vocabulary v;
    v.kind_names = file->arg_kinds;
    for (const auto& [key, label] : file->argument_labels) v.arg_labels.emplace_back(key, label);
    auto when = kinds_of(v.kind_names, file->event, false);
    auto if_ = kinds_of(v.kind_names, file->condition, true);
    auto then = kinds_of(v.kind_names, file->action, true);
    for (auto* r : {&when, &if_, &then})
        if (!*r) return base::err(r->error());
    v.when = std::move(when).value();
    v.if_ = std::move(if_).value();
    v.then = std::move(then).value();
    return v;
}

const Vocabulary& vocabulary() {
    static const Vocabulary v = [] {
        auto read = read_vocabulary(VOCAB_TEXT);
        if (!read) diag::panic("the compiled-in story vocabulary does not read: " + read.error());
        return std::move(read).value();
    }();
    return v;
}

const KindSpec* spec(Section section, std::string_view key) {
    for (const KindSpec& k : vocabulary().of(section))
        if (k.key == key) return &k;
    return nullptr;
}

const Row* row_find(const Row& row, std::string_view key) {
    for (const auto& [k, v] : row.entries)
        if (k == key) return &v;
    return nullptr;
}

std::optional<std::string> text_of(const Row& value) {
    if (value.kind != toml_doc::Kind::String) return std::nullopt;
    return value.text;
}

std::optional<std::string> kind_key(Section section, const Row& row) {
    if (section == Section::When) {
        const Row* e = row_find(row, "event");
        return e ? text_of(*e) : std::nullopt;
    }
    for (const KindSpec& k : vocabulary().of(section))
        if (row_find(row, k.key)) return k.key;
    return std::nullopt;
}

}  // namespace studio::story
