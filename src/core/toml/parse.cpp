// The TOML 1.1.0 reader: one pass over the text, values built into the
// document's blocks as they are met, the table rules checked at each key and
// header. Nesting is bounded by MAX_DEPTH and every loop over dotted parts is
// iterative, so no text can exhaust the stack.
#include <algorithm>
#include <array>
#include <random>
#include <unordered_map>

#include "core/base/siphash.hpp"
#include "core/text/utf8.hpp"
#include "core/toml/document.hpp"

namespace toml_doc {

using namespace detail;

namespace {

constexpr std::uint8_t OPEN = 2;  // a dotted table that keys of the current section or inline table may extend

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
// Characters a number, a date, a time or a word is made of.
bool is_word(char c) { return is_bare(c) || c == '+' || c == '.' || c == ':'; }

struct Probe {
    Id table;
    std::string_view name;
    bool operator==(const Probe&) const = default;
};
// Keyed per process, so a text cannot be made of keys that all collide.
struct ProbeHash {
    std::size_t operator()(const Probe& p) const {
        static const std::array<std::uint64_t, 2> key = [] {
            std::random_device r;
            return std::array<std::uint64_t, 2>{(std::uint64_t{r()} << 32) | r(), (std::uint64_t{r()} << 32) | r()};
        }();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(p.name.data());
        return static_cast<std::size_t>(base::siphash13(key[0], key[1] ^ p.table, {bytes, p.name.size()}));
    }
};

}  // namespace

Document::~Document() = default;

Id Document::add_node() {
    std::size_t b;
    Id at;
    place(nodes_, b, at);
    if (b == blocks_.size()) blocks_.push_back(std::make_unique<Node[]>(b < 7 ? (FIRST << b) : BIG));
    return nodes_++;
}

std::string_view Document::piece(std::uint8_t flags, std::uint32_t text, std::uint32_t length) const {
    if (flags & OWNED) return owned_[text];
    return std::string_view(text_).substr(text, length);
}

class Parser {
public:
    explicit Parser(Document& d) : d_(d), s_(d.text_) {}

    bool run();
    SyntaxError error;

private:
    // Errors: the first one wins and every caller returns false.
    bool fail(std::string message, std::size_t start, std::size_t end) {
        error.message = std::move(message);
        start = std::min(start, s_.size());
        end = std::clamp(end, start, s_.size());
        error.span = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)};
        return false;
    }
    // At the current place: the offending character (or the end of the text).
    bool fail_here(std::string message) {
        std::size_t n = p_ < s_.size() ? std::max<std::size_t>(1, text::utf8_size(s_, p_)) : 0;
        return fail(std::move(message), p_, p_ + n);
    }
    bool deeper(std::uint32_t& depth, std::size_t start, std::size_t end) {
        if (++depth > MAX_DEPTH) return fail("expected at most 128 levels of nesting", start, end);
        return true;
    }

    bool at(char c) const { return p_ < s_.size() && s_[p_] == c; }
    bool at_end() const { return p_ >= s_.size(); }
    void skip_space() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
    }
    bool comment();
    bool newline();
    bool blank();
    bool end_of_line(const char* what);

    bool key_value(std::uint32_t pre);
    bool header(std::uint32_t pre);
    bool key(std::vector<Id>& parts, std::uint32_t pre, Place place, std::uint32_t& depth);
    bool value(Id& out, Place place, std::uint32_t pre, std::uint32_t depth);
    bool basic_string(std::uint8_t& flags, std::uint32_t& text, std::uint32_t& length);
    bool literal_string(std::uint8_t& flags, std::uint32_t& text, std::uint32_t& length);
    bool multi(Id v, bool basic);
    bool escape(std::string& out);
    bool utf8_at(std::size_t i, std::size_t& n);
    bool array(Id v, std::uint32_t depth);
    bool inline_table(Id v, std::uint32_t depth);
    bool word(Id v);
    bool number(Id v, std::size_t start, std::size_t end);
    bool date_time(Id v, std::size_t start);

    Id new_table(TableForm form, std::uint32_t start, std::uint32_t end, std::uint32_t pre, Place place);
    // Small tables are searched along their keys; a table that grows past
    // INDEXED keys gets them into the index.
    static constexpr std::uint32_t INDEXED = 16;
    Id lookup(Id table, std::string_view name) const {
        const Node& t = d_.node(table);
        if (t.b < INDEXED) {
            for (Id k = t.a; k != NONE; k = d_.keys_[k].sibling)
                if (name_of(k) == name) return k;
            return NONE;
        }
        auto it = index_.find(Probe{table, name});
        return it == index_.end() ? NONE : it->second;
    }
    void add_member(Id table, Id key);
    bool insert(Id table, const std::vector<Id>& parts, Id value);
    void open_dotted(Id table) {
        d_.node(table).flags |= OPEN;
        open_.push_back(table);
    }
    void close_scope(std::size_t mark) {
        for (std::size_t i = mark; i < open_.size(); ++i) d_.node(open_[i]).flags &= static_cast<std::uint8_t>(~OPEN);
        open_.resize(mark);
    }
    std::string_view name_of(Id key) const {
        const KeyNode& k = d_.keys_[key];
        return d_.piece(k.flags, k.text, k.length);
    }
    bool again(Id key) {
        return fail("expected a new key: `" + echo(name_of(key)) + "` is already defined", d_.keys_[key].start,
                    d_.keys_[key].end);
    }
    void sort_keys();

    Document& d_;
    std::string_view s_;
    std::size_t p_ = 0;
    Id current_ = 0;  // the table the key/values of this section go into
    std::uint32_t section_depth_ = 0;
    std::unordered_map<Probe, Id, ProbeHash> index_;
    std::vector<Id> tables_;
    std::vector<Id> open_;   // dotted tables open to extension, by scope
    std::vector<Id> parts_;  // reused for each key
};

bool Parser::utf8_at(std::size_t i, std::size_t& n) {
    n = text::utf8_size(s_, i);
    if (n == 0) return fail("expected UTF-8 text", i, i + 1);
    return true;
}

// A comment from '#' to the end of its line; the line break is not its own.
bool Parser::comment() {
    ++p_;
    while (p_ < s_.size()) {
        const auto c = static_cast<unsigned char>(s_[p_]);
        if (c == '\n' || (c == '\r' && p_ + 1 < s_.size() && s_[p_ + 1] == '\n')) return true;
        if ((c < 0x20 && c != '\t') || c == 0x7F) return fail_here("expected a comment without control characters");
        if (c >= 0x80) {
            std::size_t n;
            if (!utf8_at(p_, n)) return false;
            p_ += n;
        } else {
            ++p_;
        }
    }
    return true;
}

bool Parser::newline() {
    if (at('\n')) {
        ++p_;
        return true;
    }
    if (at('\r')) {
        if (p_ + 1 < s_.size() && s_[p_ + 1] == '\n') {
            p_ += 2;
            return true;
        }
        return fail_here("expected a line feed after a carriage return");
    }
    return false;
}

// Blank space, line breaks and comments: between the lines of the top
// level, and between the elements of an array or an inline table.
bool Parser::blank() {
    for (;;) {
        skip_space();
        if (at('#') && !comment()) return false;
        if (at('\n') || at('\r')) {
            if (!newline()) return false;
            continue;
        }
        return true;
    }
}

// After a value or a header: blank space, an optional comment, then a line
// break or the end of the text. The line break is left for the next line.
bool Parser::end_of_line(const char* what) {
    skip_space();
    if (at('#') && !comment()) return false;
    if (at_end() || at('\n')) return true;
    if (at('\r')) {
        if (p_ + 1 < s_.size() && s_[p_ + 1] == '\n') return true;
        return fail_here("expected a line feed after a carriage return");
    }
    return fail_here(std::string("expected a line break after ") + what);
}

Id Parser::new_table(TableForm form, std::uint32_t start, std::uint32_t end, std::uint32_t pre, Place place) {
    Id t = d_.add_node();
    Node& n = d_.node(t);
    n.kind = Kind::Table;
    n.form = static_cast<std::uint8_t>(form);
    n.place = place;
    n.start = start;
    n.end = end;
    n.pre = pre;
    n.a = NONE;
    n.c = NONE;
    tables_.push_back(t);
    return t;
}

void Parser::add_member(Id table, Id key) {
    Node& t = d_.node(table);
    if (t.c == NONE) t.a = key;
    else d_.keys_[t.c].sibling = key;
    t.c = key;
    ++t.b;
    if (t.b == INDEXED) {
        for (Id k = t.a; k != NONE; k = d_.keys_[k].sibling) index_.emplace(Probe{table, name_of(k)}, k);
    } else if (t.b > INDEXED) {
        index_.emplace(Probe{table, name_of(key)}, key);
    }
}

// A key/value into `table` along its dotted parts, by the table rules: the
// parts may pass through dotted tables this scope made, or through tables a
// deeper header named on its way (which become dotted); the last part must
// be new.
bool Parser::insert(Id table, const std::vector<Id>& parts, Id value) {
    Id t = table;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const Id k = parts[i];
        const Id found = lookup(t, name_of(k));
        if (found == NONE) {
            const KeyNode& kn = d_.keys_[k];
            const Id sub = new_table(TableForm::Dotted, kn.start, kn.end, kn.start, Place::Line);
            open_dotted(sub);
            d_.keys_[k].value = sub;
            add_member(t, k);
            t = sub;
            continue;
        }
        const Id v = d_.keys_[found].value;
        Node& n = d_.node(v);
        if (n.kind != Kind::Table) return again(k);
        const auto form = static_cast<TableForm>(n.form);
        if (form == TableForm::Implicit) {
            n.form = static_cast<std::uint8_t>(TableForm::Dotted);
            open_dotted(v);
        } else if (form != TableForm::Dotted || !(n.flags & OPEN)) {
            return again(k);
        }
        d_.keys_[k].value = v;
        t = v;
    }
    const Id last = parts.back();
    if (lookup(t, name_of(last)) != NONE) return again(last);
    d_.keys_[last].value = value;
    add_member(t, last);
    return true;
}

// One key, bare or quoted, with its dotted parts.
bool Parser::key(std::vector<Id>& parts, std::uint32_t pre, Place place, std::uint32_t& depth) {
    parts.clear();
    for (;;) {
        KeyNode k;
        k.pre = pre;
        k.place = place;
        skip_space();
        k.start = static_cast<std::uint32_t>(p_);
        if (at('"')) {
            if (p_ + 2 < s_.size() && s_[p_ + 1] == '"' && s_[p_ + 2] == '"')
                return fail("expected a key on one line, not a multi-line string", p_, p_ + 3);
            if (!basic_string(k.flags, k.text, k.length)) return false;
        } else if (at('\'')) {
            if (p_ + 2 < s_.size() && s_[p_ + 1] == '\'' && s_[p_ + 2] == '\'')
                return fail("expected a key on one line, not a multi-line string", p_, p_ + 3);
            if (!literal_string(k.flags, k.text, k.length)) return false;
        } else {
            while (p_ < s_.size() && is_bare(s_[p_])) ++p_;
            if (p_ == k.start) return fail_here("expected a key");
            k.text = k.start;
            k.length = static_cast<std::uint32_t>(p_ - k.start);
        }
        k.end = static_cast<std::uint32_t>(p_);
        if (!deeper(depth, k.start, k.end)) return false;
        const Id id = static_cast<Id>(d_.keys_.size());
        if (!parts.empty()) d_.keys_[parts.back()].part = id;
        d_.keys_.push_back(k);
        parts.push_back(id);
        skip_space();
        if (!at('.')) return true;
        ++p_;
        pre = static_cast<std::uint32_t>(p_);
    }
}

bool Parser::key_value(std::uint32_t pre) {
    std::uint32_t depth = section_depth_;
    if (!key(parts_, pre, Place::Line, depth)) return false;
    if (!at('=')) return fail_here("expected `=` after a key");
    ++p_;
    const auto value_pre = static_cast<std::uint32_t>(p_);
    skip_space();
    Id v;
    if (!value(v, Place::Line, value_pre, depth)) return false;
    if (!end_of_line("a value")) return false;
    d_.lines_.push_back({Line::KeyValue, parts_.front(), NONE});
    return insert(current_, parts_, v);
}

bool Parser::header(std::uint32_t pre) {
    const auto start = static_cast<std::uint32_t>(p_);
    const bool array = p_ + 1 < s_.size() && s_[p_ + 1] == '[';
    p_ += array ? 2 : 1;
    std::uint32_t depth = 0;
    if (!key(parts_, static_cast<std::uint32_t>(p_), Place::Header, depth)) return false;
    if (array) {
        if (!(at(']') && p_ + 1 < s_.size() && s_[p_ + 1] == ']'))
            return fail_here("expected `]]` after the key of an array of tables");
        p_ += 2;
    } else {
        if (!at(']')) return fail_here("expected `]` after the key of a table");
        ++p_;
    }
    const auto end = static_cast<std::uint32_t>(p_);
    if (!end_of_line("a table header")) return false;
    close_scope(0);

    // The parts before the last: tables, made implicitly where missing; an
    // array of tables leads into its last table.
    Id t = 0;
    for (std::size_t i = 0; i + 1 < parts_.size(); ++i) {
        const Id k = parts_[i];
        const Id found = lookup(t, name_of(k));
        if (found == NONE) {
            const KeyNode& kn = d_.keys_[k];
            const Id sub = new_table(TableForm::Implicit, kn.start, kn.end, kn.start, Place::Header);
            d_.keys_[k].value = sub;
            add_member(t, k);
            t = sub;
            continue;
        }
        Id v = d_.keys_[found].value;
        const Node& n = d_.node(v);
        if (n.kind == Kind::Array && n.form == 1) {
            v = n.c;
        } else if (n.kind != Kind::Table || static_cast<TableForm>(n.form) == TableForm::Inline) {
            const KeyNode& kn = d_.keys_[k];
            return fail("expected a table: `" + echo(name_of(k)) + "` is already a value", kn.start, kn.end);
        }
        d_.keys_[k].value = d_.keys_[found].value;
        t = v;
    }
    const Id last = parts_.back();
    const Id found = lookup(t, name_of(last));
    const KeyNode& lk = d_.keys_[last];
    Id table;
    if (!array) {
        if (found == NONE) {
            table = new_table(TableForm::Header, start, end, pre, Place::Header);
            d_.keys_[last].value = table;
            add_member(t, last);
        } else {
            table = d_.keys_[found].value;
            Node& n = d_.node(table);
            if (n.kind != Kind::Table || static_cast<TableForm>(n.form) != TableForm::Implicit)
                return fail("expected a new table: `" + echo(name_of(last)) + "` is already defined", lk.start, lk.end);
            n.form = static_cast<std::uint8_t>(TableForm::Header);
            n.start = start;
            n.end = end;
            n.pre = pre;
            d_.keys_[last].value = table;
        }
    } else {
        Id list;
        if (found == NONE) {
            list = d_.add_node();
            Node& n = d_.node(list);
            n.kind = Kind::Array;
            n.form = 1;
            n.place = Place::Header;
            n.start = start;
            n.end = end;
            n.pre = start;
            n.a = NONE;
            n.c = NONE;
            d_.keys_[last].value = list;
            add_member(t, last);
        } else {
            list = d_.keys_[found].value;
            const Node& n = d_.node(list);
            if (n.kind != Kind::Array || n.form != 1)
                return fail("expected an array of tables: `" + echo(name_of(last)) + "` is already defined", lk.start,
                            lk.end);
            d_.keys_[last].value = list;
        }
        table = new_table(TableForm::Member, start, end, pre, Place::Header);
        Node& n = d_.node(list);
        if (n.c == NONE) n.a = table;
        else d_.node(n.c).next = table;
        n.c = table;
        ++n.b;
    }
    d_.lines_.push_back({array ? Line::TableArray : Line::Table, parts_.front(), table});
    current_ = table;
    section_depth_ = static_cast<std::uint32_t>(parts_.size());
    return true;
}

bool Parser::value(Id& out, Place place, std::uint32_t pre, std::uint32_t depth) {
    const Id v = d_.add_node();
    out = v;
    {
        Node& n = d_.node(v);
        n.place = place;
        n.pre = pre;
        n.start = static_cast<std::uint32_t>(p_);
    }
    bool ok;
    if (at_end()) return fail_here("expected a value");
    const char c = s_[p_];
    if (c == '"') {
        if (p_ + 2 < s_.size() && s_[p_ + 1] == '"' && s_[p_ + 2] == '"') {
            ok = multi(v, true);
        } else {
            std::uint8_t flags = 0;
            std::uint32_t text = 0, length = 0;
            ok = basic_string(flags, text, length);
            Node& n = d_.node(v);
            n.flags = flags;
            n.a = text;
            n.b = length;
        }
    } else if (c == '\'') {
        if (p_ + 2 < s_.size() && s_[p_ + 1] == '\'' && s_[p_ + 2] == '\'') {
            ok = multi(v, false);
        } else {
            std::uint8_t flags = 0;
            std::uint32_t text = 0, length = 0;
            ok = literal_string(flags, text, length);
            Node& n = d_.node(v);
            n.flags = flags;
            n.a = text;
            n.b = length;
        }
        d_.node(v).kind = Kind::String;
    } else if (c == '[') {
        ok = array(v, depth);
    } else if (c == '{') {
        ok = inline_table(v, depth);
    } else if (is_word(c)) {
        ok = word(v);
    } else {
        return fail_here("expected a value");
    }
    if (!ok) return false;
    d_.node(v).end = static_cast<std::uint32_t>(p_);
    return true;
}

bool Parser::escape(std::string& out) {
    // p_ is on the backslash
    const std::size_t at = p_;
    if (p_ + 1 >= s_.size()) return fail("expected an escape such as `\\n`, `\\\"` or `\\u00e9`", at, at + 1);
    const char e = s_[p_ + 1];
    p_ += 2;
    switch (e) {
        case 'b': out += '\b'; return true;
        case 't': out += '\t'; return true;
        case 'n': out += '\n'; return true;
        case 'f': out += '\f'; return true;
        case 'r': out += '\r'; return true;
        case 'e': out += '\x1b'; return true;
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case 'x':
        case 'u':
        case 'U': {
            const std::size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
            char32_t cp = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (p_ + i >= s_.size() || !is_hex(s_[p_ + i]))
                    return fail("expected " + std::to_string(n) + " hexadecimal digits after `\\" + e + "`", at,
                                std::min(p_ + i + 1, s_.size()));
                cp = cp * 16 + static_cast<char32_t>(hex_value(s_[p_ + i]));
            }
            p_ += n;
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return fail("expected the code of a Unicode scalar value in the escape", at, p_);
            text::append_utf8(out, cp);
            return true;
        }
        default: return fail("expected an escape such as `\\n`, `\\\"` or `\\u00e9`", at, std::min(at + 2, s_.size()));
    }
}

// "..." on one line. The text stays a piece of the source unless it has escapes.
bool Parser::basic_string(std::uint8_t& flags, std::uint32_t& text, std::uint32_t& length) {
    const std::size_t open = p_;
    ++p_;
    const std::size_t from = p_;
    std::string decoded;
    bool escaped = false;
    for (;;) {
        if (at_end()) return fail("expected `\"` to close the string", open, open + 1);
        const auto c = static_cast<unsigned char>(s_[p_]);
        if (c == '"') break;
        if (c == '\\') {
            if (!escaped) {
                decoded.assign(s_.substr(from, p_ - from));
                escaped = true;
            }
            if (!escape(decoded)) return false;
            continue;
        }
        if (c == '\n' || c == '\r') return fail_here("expected `\"` before the end of the line");
        if ((c < 0x20 && c != '\t') || c == 0x7F) return fail_here("expected a string without control characters");
        std::size_t n = 1;
        if (c >= 0x80 && !utf8_at(p_, n)) return false;
        if (escaped) decoded.append(s_.substr(p_, n));
        p_ += n;
    }
    if (escaped) {
        flags = OWNED;
        text = static_cast<std::uint32_t>(d_.owned_.size());
        length = static_cast<std::uint32_t>(decoded.size());
        d_.owned_.push_back(std::move(decoded));
    } else {
        flags = 0;
        text = static_cast<std::uint32_t>(from);
        length = static_cast<std::uint32_t>(p_ - from);
    }
    ++p_;
    return true;
}

bool Parser::literal_string(std::uint8_t& flags, std::uint32_t& text, std::uint32_t& length) {
    const std::size_t open = p_;
    ++p_;
    const std::size_t from = p_;
    for (;;) {
        if (at_end()) return fail("expected `'` to close the string", open, open + 1);
        const auto c = static_cast<unsigned char>(s_[p_]);
        if (c == '\'') break;
        if (c == '\n' || c == '\r') return fail_here("expected `'` before the end of the line");
        if ((c < 0x20 && c != '\t') || c == 0x7F) return fail_here("expected a string without control characters");
        std::size_t n = 1;
        if (c >= 0x80 && !utf8_at(p_, n)) return false;
        p_ += n;
    }
    flags = 0;
    text = static_cast<std::uint32_t>(from);
    length = static_cast<std::uint32_t>(p_ - from);
    ++p_;
    return true;
}

// """...""" and '''...''': a line break right after the opening is dropped,
// up to two quotes may stand just before the closing three, and every line
// break reads as a line feed whatever the file's own. In """...""" escapes
// work and a backslash at a line's end joins the next non-blank text.
bool Parser::multi(Id v, bool basic) {
    const char quote = basic ? '"' : '\'';
    const std::size_t open = p_;
    p_ += 3;
    if (at('\n')) ++p_;
    else if (at('\r') && p_ + 1 < s_.size() && s_[p_ + 1] == '\n') p_ += 2;
    const std::size_t from = p_;
    std::string decoded;
    bool changed = false;
    auto change = [&]() {
        if (!changed) decoded.assign(s_.substr(from, p_ - from));
        changed = true;
    };
    std::size_t upto = 0;
    for (;;) {
        if (at_end())
            return fail(basic ? "expected `\"\"\"` to close the string" : "expected `'''` to close the string", open,
                        open + 3);
        const auto c = static_cast<unsigned char>(s_[p_]);
        if (c == static_cast<unsigned char>(quote)) {
            std::size_t q = 0;
            while (p_ + q < s_.size() && s_[p_ + q] == quote) ++q;
            const std::size_t kept = q >= 3 ? q - 3 : q;
            if (q > 5) return fail("expected at most five quotes to close the string", p_, p_ + q);
            if (changed) decoded.append(kept, quote);
            p_ += kept;
            if (q >= 3) {
                upto = p_;
                p_ += 3;
                break;
            }
            continue;
        }
        if (c == '\\' && basic) {
            change();
            // A line-ending backslash: blank space, then a line break, then
            // everything blank up to the next text.
            std::size_t q = p_ + 1;
            while (q < s_.size() && (s_[q] == ' ' || s_[q] == '\t')) ++q;
            if (q < s_.size() && (s_[q] == '\n' || (s_[q] == '\r' && q + 1 < s_.size() && s_[q + 1] == '\n'))) {
                p_ = q;
                for (;;) {
                    skip_space();
                    if (at('\n')) ++p_;
                    else if (at('\r') && p_ + 1 < s_.size() && s_[p_ + 1] == '\n') p_ += 2;
                    else break;
                }
                continue;
            }
            if (!escape(decoded)) return false;
            continue;
        }
        std::size_t n = 1;
        if (c == '\r') {
            if (!(p_ + 1 < s_.size() && s_[p_ + 1] == '\n'))
                return fail_here("expected a line feed after a carriage return");
            change();
            decoded += '\n';
            p_ += 2;
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            return fail_here("expected a string without control characters");
        if (c >= 0x80 && !utf8_at(p_, n)) return false;
        if (changed) decoded.append(s_.substr(p_, n));
        p_ += n;
    }
    Node& nd = d_.node(v);
    nd.kind = Kind::String;
    if (changed) {
        nd.flags = OWNED;
        nd.a = static_cast<std::uint32_t>(d_.owned_.size());
        nd.b = static_cast<std::uint32_t>(decoded.size());
        d_.owned_.push_back(std::move(decoded));
    } else {
        nd.a = static_cast<std::uint32_t>(from);
        nd.b = static_cast<std::uint32_t>(upto - from);
    }
    return true;
}

bool Parser::array(Id v, std::uint32_t depth) {
    const std::size_t open = p_;
    if (!deeper(depth, open, open + 1)) return false;
    ++p_;
    {
        Node& n = d_.node(v);
        n.kind = Kind::Array;
        n.a = NONE;
        n.c = NONE;
    }
    for (;;) {
        const auto pre = static_cast<std::uint32_t>(p_);
        if (!blank()) return false;
        if (at(']')) break;
        if (at_end()) return fail("expected `]` to close the array", open, open + 1);
        Id e;
        if (!value(e, Place::Element, pre, depth)) return false;
        Node& n = d_.node(v);
        if (n.c == NONE) n.a = e;
        else d_.node(n.c).next = e;
        n.c = e;
        ++n.b;
        if (!blank()) return false;
        if (at(',')) {
            ++p_;
            continue;
        }
        if (at(']')) break;
        if (at_end()) return fail("expected `]` to close the array", open, open + 1);
        return fail_here("expected `,` or `]` after an element of the array");
    }
    ++p_;
    return true;
}

bool Parser::inline_table(Id v, std::uint32_t depth) {
    const std::size_t open = p_;
    if (!deeper(depth, open, open + 1)) return false;
    ++p_;
    {
        Node& n = d_.node(v);
        n.kind = Kind::Table;
        n.form = static_cast<std::uint8_t>(TableForm::Inline);
        n.a = NONE;
        n.c = NONE;
        n.d = NONE;
    }
    tables_.push_back(v);
    const std::size_t mark = open_.size();
    Id last_entry = NONE;
    std::vector<Id> parts;
    for (;;) {
        const auto pre = static_cast<std::uint32_t>(p_);
        if (!blank()) return false;
        if (at('}')) break;
        if (at_end()) return fail("expected `}` to close the inline table", open, open + 1);
        std::uint32_t key_depth = depth;
        if (!key(parts, pre, Place::Entry, key_depth)) return false;
        if (!at('=')) return fail_here("expected `=` after a key");
        ++p_;
        const auto value_pre = static_cast<std::uint32_t>(p_);
        skip_space();
        Id e;
        if (!value(e, Place::Entry, value_pre, key_depth)) return false;
        if (last_entry == NONE) d_.node(v).d = parts.front();
        else d_.keys_[last_entry].entry = parts.front();
        last_entry = parts.front();
        if (!insert(v, parts, e)) return false;
        if (!blank()) return false;
        if (at(',')) {
            ++p_;
            continue;
        }
        if (at('}')) break;
        if (at_end()) return fail("expected `}` to close the inline table", open, open + 1);
        return fail_here("expected `,` or `}` after an entry of the inline table");
    }
    close_scope(mark);
    ++p_;
    return true;
}

// true, false, inf, nan, a number, a date or a time.
bool Parser::word(Id v) {
    const std::size_t start = p_;
    std::size_t end = p_;
    while (end < s_.size() && is_word(s_[end])) ++end;
    const std::string_view w = s_.substr(start, end - start);
    Node& n = d_.node(v);
    if (w == "true" || w == "false") {
        n.kind = Kind::Boolean;
        n.a = w == "true";
        p_ = end;
        return true;
    }
    if (w.size() >= 5 && is_digit(w[0]) && is_digit(w[1]) && is_digit(w[2]) && is_digit(w[3]) && w[4] == '-')
        return date_time(v, start);
    if (w.size() >= 3 && is_digit(w[0]) && is_digit(w[1]) && w[2] == ':') return date_time(v, start);
    return number(v, start, end);
}

bool Parser::number(Id v, std::size_t start, std::size_t end) {
    const std::string_view w = s_.substr(start, end - start);
    auto bad = [&](const char* what) { return fail(what, start, end); };
    Node& n = d_.node(v);
    std::size_t i = 0;
    const bool sign = !w.empty() && (w[0] == '+' || w[0] == '-');
    if (sign) i = 1;
    const std::string_view body = w.substr(i);
    if (body == "inf" || body == "nan") {
        n.kind = Kind::Float;
        p_ = end;
        return true;
    }
    // Digits with single underscores between them.
    auto digits = [&](std::size_t& k, auto&& is_ok) {
        const std::size_t from = k;
        while (k < w.size()) {
            if (is_ok(w[k])) {
                ++k;
            } else if (w[k] == '_' && k > from && is_ok(w[k - 1]) && k + 1 < w.size() && is_ok(w[k + 1])) {
                ++k;
            } else {
                break;
            }
        }
        return k > from;
    };
    if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
        if (sign) return bad("expected no sign before a hexadecimal, octal or binary number");
        std::size_t k = i + 2;
        bool ok;
        if (body[1] == 'x') ok = digits(k, is_hex);
        else if (body[1] == 'o') ok = digits(k, [](char c) { return c >= '0' && c <= '7'; });
        else ok = digits(k, [](char c) { return c == '0' || c == '1'; });
        if (!ok || k != w.size()) return bad("expected a number");
        n.kind = Kind::Integer;
        p_ = end;
        return true;
    }
    std::size_t k = i;
    if (!digits(k, is_digit)) return bad("expected a value");
    if (w[i] == '0' && k > i + 1) return bad("expected a number without leading zeros");
    bool is_float = false;
    if (k < w.size() && w[k] == '.') {
        ++k;
        if (!digits(k, is_digit)) return bad("expected digits after the decimal point");
        is_float = true;
    }
    if (k < w.size() && (w[k] == 'e' || w[k] == 'E')) {
        ++k;
        if (k < w.size() && (w[k] == '+' || w[k] == '-')) ++k;
        if (!digits(k, is_digit)) return bad("expected digits in the exponent");
        is_float = true;
    }
    if (k != w.size()) return bad("expected a number");
    n.kind = is_float ? Kind::Float : Kind::Integer;
    p_ = end;
    return true;
}

// A date, a time, or both with an optional offset; seconds may be left out.
bool Parser::date_time(Id v, std::size_t start) {
    std::size_t k = start;
    auto two = [&](int& out) {
        if (k + 2 > s_.size() || !is_digit(s_[k]) || !is_digit(s_[k + 1])) return false;
        out = (s_[k] - '0') * 10 + (s_[k + 1] - '0');
        k += 2;
        return true;
    };
    auto bad_date = [&]() { return fail("expected a date as YYYY-MM-DD", start, k + 1); };
    auto bad_time = [&]() { return fail("expected a time as HH:MM or HH:MM:SS", start, k + 1); };
    bool has_date = false, has_time = false, has_offset = false;
    if (k + 4 < s_.size() && s_[k + 4] == '-') {
        int y1, y2, m, d;
        if (!two(y1) || !two(y2) || s_[k] != '-') return bad_date();
        ++k;
        if (!two(m) || k >= s_.size() || s_[k] != '-') return bad_date();
        ++k;
        if (!two(d)) return bad_date();
        const int year = y1 * 100 + y2;
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (m < 1 || m > 12 || d < 1 || d > days[m - 1] + (m == 2 && leap ? 1 : 0))
            return fail("expected a date that exists", start, k);
        has_date = true;
        // A time follows after T, t or a blank followed by a digit.
        if (k < s_.size() && (s_[k] == 'T' || s_[k] == 't')) {
            ++k;
        } else if (k + 1 < s_.size() && s_[k] == ' ' && is_digit(s_[k + 1])) {
            ++k;
        } else {
            goto done;
        }
    }
    {
        int h, mi, sec = 0;
        if (!two(h) || k >= s_.size() || s_[k] != ':') return bad_time();
        ++k;
        if (!two(mi)) return bad_time();
        if (k < s_.size() && s_[k] == ':') {
            ++k;
            if (!two(sec)) return bad_time();
            if (k < s_.size() && s_[k] == '.') {
                ++k;
                const std::size_t f = k;
                while (k < s_.size() && is_digit(s_[k])) ++k;
                if (k == f) return fail("expected digits after the decimal point of the seconds", start, k + 1);
            }
        }
        if (h > 23 || mi > 59 || sec > 59) return fail("expected a time that exists", start, k);
        has_time = true;
        if (has_date && k < s_.size()) {
            if (s_[k] == 'Z' || s_[k] == 'z') {
                ++k;
                has_offset = true;
            } else if (s_[k] == '+' || s_[k] == '-') {
                ++k;
                int oh, om;
                if (!two(oh) || k >= s_.size() || s_[k] != ':')
                    return fail("expected an offset as +HH:MM", start, k + 1);
                ++k;
                if (!two(om)) return fail("expected an offset as +HH:MM", start, k + 1);
                if (oh > 23 || om > 59) return fail("expected an offset that exists", start, k);
                has_offset = true;
            }
        }
    }
done:
    if (k < s_.size() && is_word(s_[k])) return fail("expected a date or a time", start, k + 1);
    Node& n = d_.node(v);
    n.kind = Kind::DateTime;
    n.form = static_cast<std::uint8_t>(has_offset             ? TimeKind::OffsetDateTime
                                       : has_date && has_time ? TimeKind::LocalDateTime
                                       : has_date             ? TimeKind::LocalDate
                                                              : TimeKind::LocalTime);
    p_ = k;
    return true;
}

void Parser::sort_keys() {
    std::vector<Id> members;
    for (Id t : tables_) {
        Node& n = d_.node(t);
        members.clear();
        for (Id k = n.a; k != NONE; k = d_.keys_[k].sibling) members.push_back(k);
        std::sort(members.begin(), members.end(), [&](Id x, Id y) { return name_of(x) < name_of(y); });
        n.c = static_cast<std::uint32_t>(d_.order_.size());
        d_.order_.insert(d_.order_.end(), members.begin(), members.end());
    }
}

bool Parser::run() {
    if (s_.size() >= 3 && s_.substr(0, 3) == "\xEF\xBB\xBF") {
        d_.bom_ = true;
        p_ = 3;
    }
    new_table(TableForm::Root, 0, 0, 0, Place::Header);  // id 0
    for (;;) {
        const auto pre = static_cast<std::uint32_t>(p_);
        if (!blank()) return false;
        if (at_end()) break;
        if (at('[')) {
            if (!header(pre)) return false;
        } else {
            if (!key_value(pre)) return false;
        }
    }
    sort_keys();
    index_ = {};
    return true;
}

base::Result<Document, SyntaxError> parse(std::string_view text) {
    Document d;
    if (text.size() > MAX_TEXT)
        return base::err(SyntaxError{"expected a text of at most 4 MiB",
                                     {static_cast<std::uint32_t>(MAX_TEXT), static_cast<std::uint32_t>(MAX_TEXT + 1)}});
    d.text_.assign(text);
    Parser p(d);
    if (!p.run()) return base::err(std::move(p.error));
    return d;
}

}  // namespace toml_doc
