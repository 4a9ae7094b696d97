// A read document written back from its tree alone, line by line at the top
// level, element by element inside containers, each key and value with its
// decoration: a text read and not changed comes back byte for byte, which
// shows the tree keeps every byte an edit must keep.
#pragma once

#include <string>
#include <string_view>

#include "core/toml/document.hpp"
#include "core/toml/layout.hpp"

namespace toml_doc {

// The text around a key or a value that belongs to no token: blank space,
// comments and line breaks before it, and after it up to what ends it (the
// line's end for a key's value or a header, a comma or bracket inside a
// container, the `=` or `.` after a key).
struct Decor {
    std::string_view before;
    std::string_view after;
    bool operator==(const Decor&) const = default;
};

class WriteBack {
    using Node = detail::Node;
    using KeyNode = detail::KeyNode;
    using Statement = detail::Statement;
    using Line = detail::Line;

public:
    explicit WriteBack(const Document& d) : d_(d), s_(d.text_) {}

    std::string run() {
        out_.reserve(s_.size());
        std::size_t done = 0;
        if (d_.bom_) {
            out_ += "\xEF\xBB\xBF";
            done = 3;
        }
        for (const Statement& st : d_.lines_) {
            if (st.line == Line::KeyValue) {
                const Id leaf = key_chain(st.key);
                out_ += '=';
                done = value_with_decor(d_.keys_[leaf].value);
            } else {
                const Node& t = d_.node(st.table);
                piece(t.pre, t.start);
                out_ += st.line == Line::TableArray ? "[[" : "[";
                key_chain(st.key);
                out_ += st.line == Line::TableArray ? "]]" : "]";
                done = layout::line_rest(s_, t.end);
                piece(t.end, done);
            }
        }
        piece(done, s_.size());  // blank lines and comments after the last line
        return std::move(out_);
    }

    // The text around a value that belongs to no token.
    static Decor decor(Value v) {
        const Document& d = *v.document();
        const Node& n = d.node(v.id());
        if (n.kind == Kind::Table) {
            const auto f = static_cast<TableForm>(n.form);
            if (f == TableForm::Root || f == TableForm::Implicit || f == TableForm::Dotted) return {};
        }
        if (n.kind == Kind::Array && n.form == 1) return {};
        const std::string_view s = d.text_;
        return {s.substr(n.pre, n.start - n.pre), s.substr(n.end, layout::after_value(s, n.end, n.place) - n.end)};
    }

private:
    void piece(std::size_t from, std::size_t to) { out_.append(s_.substr(from, to - from)); }

    // A key's parts with their decoration and dots; gives the last part.
    Id key_chain(Id k) {
        for (;;) {
            const KeyNode& kn = d_.keys_[k];
            piece(kn.pre, kn.start);
            piece(kn.start, kn.end);
            piece(kn.end, layout::after_key(s_, kn.end));
            if (kn.part == NONE) return k;
            out_ += '.';
            k = kn.part;
        }
    }

    // The value with the blank before it and what follows it up to the
    // comma, bracket or line break; gives where that ends.
    std::size_t value_with_decor(Id v) {
        const Node& n = d_.node(v);
        piece(n.pre, n.start);
        value(v);
        const std::size_t after = layout::after_value(s_, n.end, n.place);
        piece(n.end, after);
        return after;
    }

    void value(Id v) {
        const Node& n = d_.node(v);
        if (n.kind == Kind::Array) {
            out_ += '[';
            std::size_t cursor = n.start + 1;
            for (Id e = n.a; e != NONE; e = d_.node(e).next) {
                const std::size_t after = value_with_decor(e);
                cursor = after;
                if (after < s_.size() && s_[after] == ',') {
                    out_ += ',';
                    cursor = after + 1;
                }
            }
            piece(cursor, n.end - 1);  // blank space inside an empty array or after a last comma
            out_ += ']';
        } else if (n.kind == Kind::Table && static_cast<TableForm>(n.form) == TableForm::Inline) {
            out_ += '{';
            std::size_t cursor = n.start + 1;
            for (Id k = n.d; k != NONE; k = d_.keys_[k].entry) {
                const Id leaf = key_chain(k);
                out_ += '=';
                const std::size_t after = value_with_decor(d_.keys_[leaf].value);
                cursor = after;
                if (after < s_.size() && s_[after] == ',') {
                    out_ += ',';
                    cursor = after + 1;
                }
            }
            piece(cursor, n.end - 1);
            out_ += '}';
        } else {
            piece(n.start, n.end);
        }
    }

    const Document& d_;
    std::string_view s_;
    std::string out_;
};

}  // namespace toml_doc

namespace morvek_test {

inline std::string write_back(const toml_doc::Document& d) { return toml_doc::WriteBack(d).run(); }
inline toml_doc::Decor decor(toml_doc::Value v) { return toml_doc::WriteBack::decor(v); }

}  // namespace morvek_test
