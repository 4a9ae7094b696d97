// The editable document: made from the reader's tree and its lines, written
// back table by table. Every walk stops at MAX_DEPTH, as the reader does.
#include "core/toml/edit.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "core/text/utf8.hpp"
#include "core/toml/layout.hpp"

namespace toml_doc::edit {

using namespace detail;

Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

namespace {

// A line break in text made here, in the document's own form.
std::string with_newline(std::string_view s, std::string_view newline) {
    if (newline == "\n" || s.find('\n') == std::string_view::npos) return std::string(s);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += newline;
        else out += s[i];
    }
    return out;
}

}  // namespace

std::string quoted(std::string_view in) {
    const std::string text = ::text::is_utf8(in) ? std::string(in) : ::text::lossy_utf8(in);
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string key_text(std::string_view name) {
    if (!name.empty() && std::all_of(name.begin(), name.end(), is_bare)) return std::string(name);
    return quoted(name);
}

Value Value::string(std::string_view text) {
    Value v;
    v.kind = Kind::String;
    v.repr = quoted(text);
    v.text = ::text::is_utf8(text) ? std::string(text) : ::text::lossy_utf8(text);
    return v;
}

Value Value::integer(long long n) {
    Value v;
    v.kind = Kind::Integer;
    v.repr = std::to_string(n);
    return v;
}

Value Value::boolean(bool b) {
    Value v;
    v.kind = Kind::Boolean;
    v.repr = b ? "true" : "false";
    return v;
}

Value Value::array(std::vector<Value> values) {
    Value v;
    v.kind = Kind::Array;
    v.built = true;
    v.elements = std::move(values);
    return v;
}

Value Value::inline_table(std::vector<std::pair<std::string, Value>> entries) {
    Value v;
    v.kind = Kind::Table;
    v.built = true;
    v.entries = std::move(entries);
    return v;
}

std::optional<Value> Value::parse(std::string_view text) {
    std::string line = "v = ";
    line += text;
    auto doc = edit::parse(line);
    if (!doc || doc.value().root.entries.size() != 1) return std::nullopt;
    Value* v = doc.value().root.entries.front().item.value();
    if (!v || !doc.value().trailer.empty()) return std::nullopt;
    Value out = std::move(*v);
    out.before.reset();
    out.after.reset();
    return out;
}

namespace {

void write_value(const Value& v, std::string_view newline, std::string& out, std::uint32_t depth) {
    if (!v.built || depth > MAX_DEPTH) {
        out += v.repr;
        return;
    }
    if (v.kind == Kind::Array) {
        out += '[';
        for (std::size_t i = 0; i < v.elements.size(); ++i) {
            const Value& e = v.elements[i];
            out += e.before ? with_newline(*e.before, newline) : (i == 0 ? "" : " ");
            write_value(e, newline, out, depth + 1);
            if (e.after) out += with_newline(*e.after, newline);
            if (i + 1 < v.elements.size() || v.trailing_comma) out += ',';
        }
        out += with_newline(v.trailing, newline);
        out += ']';
        return;
    }
    if (v.entries.empty()) {
        out += "{}";
        return;
    }
    out += "{ ";
    for (std::size_t i = 0; i < v.entries.size(); ++i) {
        if (i) out += ", ";
        out += key_text(v.entries[i].first);
        out += " = ";
        write_value(v.entries[i].second, newline, out, depth + 1);
    }
    out += " }";
}

}  // namespace

std::string Value::written(std::string_view newline) const {
    std::string out;
    write_value(*this, newline, out, 0);
    return out;
}

// Keys are text: a name that is not UTF-8 is the name it is written as.
namespace {
std::string key_of(std::string_view name) {
    return ::text::is_utf8(name) ? std::string(name) : ::text::lossy_utf8(name);
}
}  // namespace

Entry* Table::find(std::string_view name) { return const_cast<Entry*>(std::as_const(*this).find(name)); }

const Entry* Table::find(std::string_view name) const {
    const std::string clean = ::text::is_utf8(name) ? std::string() : key_of(name);
    const std::string_view want = clean.empty() ? name : std::string_view(clean);
    for (const Entry& e : entries)
        if (e.name == want) return &e;
    return nullptr;
}

Entry& Table::insert(std::string name, Item item) {
    entries.push_back(Entry{key_of(name), std::move(item), std::nullopt, NEW_LINE});
    return entries.back();
}

namespace {

bool values_in(const Table& t, std::uint32_t depth) {
    if (depth > MAX_DEPTH) return false;
    for (const Entry& e : t.entries) {
        if (e.item.value()) return true;
        if (const Table* sub = e.item.table(); sub && sub->form == Form::Dotted && values_in(*sub, depth + 1))
            return true;
    }
    return false;
}

}  // namespace

bool Table::has_values() const { return values_in(*this, 0); }

// Made from the reader's document: the tree first, then its lines in order.
class Reader {
public:
    explicit Reader(const toml_doc::Document& d) : d_(d), s_(d.text_) {}

    Document run() {
        Document out;
        out.bom = d_.bom_;
        out.newline = s_.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
        table(0, out.root, 0);
        std::size_t done = d_.bom_ ? 3 : 0;
        Line* prev = nullptr;
        std::size_t order = 0;
        for (const Statement& st : d_.lines_) {
            std::size_t pre = done;
            if (prev) pre += take_eol(*prev, pre);
            Line line;
            if (st.line == detail::Line::KeyValue) {
                Id leaf = st.key;
                while (d_.keys_[leaf].part != NONE) leaf = d_.keys_[leaf].part;
                const KeyNode& first = d_.keys_[st.key];
                const std::size_t eq = layout::after_key(s_, d_.keys_[leaf].end);
                line.prefix = s_.substr(pre, first.start - pre);
                line.head = s_.substr(first.start, eq - first.start);
                Entry* e = leaves_[leaf];
                e->order = order++;
                const Node& n = d_.node(d_.keys_[leaf].value);
                done = layout::line_rest(s_, n.end);
                Value* v = e->item.value();
                v->before = std::string(s_.substr(eq + 1, n.start - eq - 1));
                v->after = std::string(s_.substr(n.end, done - n.end));
                e->line = std::move(line);
                prev = &*e->line;
            } else {
                const Node& t = d_.node(st.table);
                Table* table = tables_[st.table];
                done = layout::line_rest(s_, t.end);
                line.prefix = s_.substr(pre, t.start - pre);
                line.head = s_.substr(t.start, t.end - t.start);
                line.suffix = s_.substr(t.end, done - t.end);
                table->position = ++order;
                table->header = std::move(line);
                prev = &*table->header;
            }
        }
        if (prev) done += take_eol(*prev, done);
        out.trailer = s_.substr(done);
        return out;
    }

private:
    std::size_t take_eol(Line& line, std::size_t at) const {
        std::size_t n = 0;
        if (s_.substr(at, 2) == "\r\n") n = 2;
        else if (at < s_.size() && s_[at] == '\n') n = 1;
        line.eol = s_.substr(at, n);
        return n;
    }

    void table(Id id, Table& out, std::uint32_t depth) {
        const Node& t = d_.node(id);
        tables_[id] = &out;
        out.entries.reserve(t.b);
        std::vector<std::pair<Id, std::size_t>> leaves;
        for (Id k = t.a; k != NONE; k = d_.keys_[k].sibling) {
            const KeyNode& kn = d_.keys_[k];
            std::string name(d_.piece(kn.flags, kn.text, kn.length));
            const Node& v = d_.node(kn.value);
            if (v.kind == Kind::Table && static_cast<TableForm>(v.form) != TableForm::Inline && depth < MAX_DEPTH) {
                auto sub = std::make_unique<Table>();
                sub->form = form_of(static_cast<TableForm>(v.form));
                table(kn.value, *sub, depth + 1);
                out.insert(std::move(name), Item{std::move(sub)});
            } else if (v.kind == Kind::Array && v.form == 1 && depth < MAX_DEPTH) {
                ArrayOfTables array;
                for (Id m = v.a; m != NONE; m = d_.node(m).next) {
                    auto member = std::make_unique<Table>();
                    member->form = Form::Member;
                    table(m, *member, depth + 1);
                    array.members.push_back(std::move(member));
                }
                out.insert(std::move(name), Item{std::move(array)});
            } else {
                out.insert(std::move(name), Item{value(kn.value)});
                leaves.emplace_back(k, out.entries.size() - 1);
            }
        }
        for (const auto& [k, i] : leaves) leaves_[k] = &out.entries[i];
    }

    static Form form_of(TableForm f) {
        switch (f) {
            case TableForm::Implicit: return Form::Implicit;
            case TableForm::Dotted: return Form::Dotted;
            case TableForm::Member: return Form::Member;
            default: return Form::Header;
        }
    }

    Value value(Id id) const {
        const Node& n = d_.node(id);
        Value v;
        v.kind = n.kind;
        v.repr = s_.substr(n.start, n.end - n.start);
        if (n.kind == Kind::String) v.text = d_.piece(n.flags, n.a, n.b);
        return v;
    }

    const toml_doc::Document& d_;
    std::string_view s_;
    std::unordered_map<Id, Table*> tables_;
    std::unordered_map<Id, Entry*> leaves_;
};

base::Result<Document, SyntaxError> parse(std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (!doc) return base::err(std::move(doc).error());
    return Reader(doc.value()).run();
}

namespace {

class Writer {
public:
    explicit Writer(const Document& d) : d_(d), nl_(d.newline) {}

    std::string run() {
        if (d_.bom) out_ += "\xEF\xBB\xBF";
        std::vector<std::string> path;
        std::size_t last = 0;
        found_.push_back({0, &d_.root, {}, false});
        collect(d_.root, path, last, 0);
        std::stable_sort(found_.begin(), found_.end(),
                         [](const Found& a, const Found& b) { return a.position < b.position; });
        for (const Found& f : found_) table(f);
        if (!d_.trailer.empty()) {
            if (broken_) out_ += nl_;
            out_ += d_.trailer;
        }
        return std::move(out_);
    }

private:
    struct Found {
        std::size_t position;
        const Table* table;
        std::vector<std::string> path;
        bool member;
    };
    struct Leaf {
        const Entry* entry;
        std::vector<std::string> dotted;
    };

    void collect(const Table& t, std::vector<std::string>& path, std::size_t& last, std::uint32_t depth) {
        if (depth >= MAX_DEPTH) return;
        for (const Entry& e : t.entries) {
            if (const Table* sub = e.item.table()) {
                path.push_back(e.name);
                if (sub->form != Form::Dotted) {
                    if (sub->position) last = *sub->position;
                    found_.push_back({last, sub, path, false});
                }
                collect(*sub, path, last, depth + 1);
                path.pop_back();
            } else if (const ArrayOfTables* array = e.item.tables()) {
                path.push_back(e.name);
                for (const auto& m : array->members) {
                    if (m->position) last = *m->position;
                    found_.push_back({last, m.get(), path, true});
                    collect(*m, path, last, depth + 1);
                }
                path.pop_back();
            }
        }
    }

    void leaves(const Table& t, std::vector<std::string>& dotted, std::vector<Leaf>& out, std::uint32_t depth) {
        if (depth >= MAX_DEPTH) return;
        for (const Entry& e : t.entries) {
            if (e.item.value()) {
                out.push_back({&e, dotted});
            } else if (const Table* sub = e.item.table(); sub && sub->form == Form::Dotted) {
                dotted.push_back(e.name);
                leaves(*sub, dotted, out, depth + 1);
                dotted.pop_back();
            }
        }
    }

    void begin_line() {
        if (broken_) out_ += nl_;
        broken_ = false;
    }
    void end_line(const std::string& eol) {
        out_ += eol;
        broken_ = eol.empty();
    }

    void table(const Found& f) {
        const Table& t = *f.table;
        if (t.form == Form::Dotted) return;
        if (t.form == Form::Implicit && !t.has_values()) return;
        if (t.form != Form::Root) {
            begin_line();
            if (t.header) {
                out_ += t.header->prefix;
                out_ += t.header->head;
                out_ += t.header->suffix;
                end_line(t.header->eol);
            } else {
                if (!out_.empty() && out_ != "\xEF\xBB\xBF") out_ += nl_;
                out_ += f.member ? "[[" : "[";
                for (std::size_t i = 0; i < f.path.size(); ++i) {
                    if (i) out_ += '.';
                    out_ += key_text(f.path[i]);
                }
                out_ += f.member ? "]]" : "]";
                end_line(nl_);
            }
        }
        std::vector<Leaf> body;
        std::vector<std::string> dotted;
        leaves(t, dotted, body, 0);
        std::stable_sort(body.begin(), body.end(),
                         [](const Leaf& a, const Leaf& b) { return a.entry->order < b.entry->order; });
        for (const Leaf& leaf : body) line(leaf);
    }

    void line(const Leaf& leaf) {
        const Entry& e = *leaf.entry;
        const Value& v = *e.item.value();
        begin_line();
        if (e.line) {
            out_ += e.line->prefix;
            out_ += e.line->head;
        } else {
            for (const std::string& part : leaf.dotted) {
                out_ += key_text(part);
                out_ += '.';
            }
            out_ += key_text(e.name);
            out_ += ' ';
        }
        out_ += '=';
        out_ += v.before ? *v.before : " ";
        write_value(v, nl_, out_, 0);
        if (v.after) out_ += *v.after;
        end_line(e.line ? e.line->eol : nl_);
    }

    const Document& d_;
    std::string nl_;
    std::string out_;
    bool broken_ = false;  // the last line written had no line break
    std::vector<Found> found_;
};

}  // namespace

std::string Document::write() const { return Writer(*this).run(); }

}  // namespace toml_doc::edit
