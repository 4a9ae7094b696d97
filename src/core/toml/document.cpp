#include <algorithm>
#include <cstdio>

#include "core/text/utf8.hpp"
#include "core/toml/document.hpp"
#include "core/toml/layout.hpp"

namespace toml_doc {

using namespace detail;

Kind Value::kind() const { return doc_->node(id_).kind; }

Span Value::span() const {
    const Node& n = doc_->node(id_);
    return {n.start, n.end};
}

std::string_view Value::raw() const {
    const Node& n = doc_->node(id_);
    return std::string_view(doc_->text_).substr(n.start, n.end - n.start);
}

std::string_view Value::text() const {
    const Node& n = doc_->node(id_);
    return doc_->piece(n.flags, n.a, n.b);
}

bool Value::boolean() const { return doc_->node(id_).a != 0; }

TimeKind Value::time_kind() const { return static_cast<TimeKind>(doc_->node(id_).form); }

std::uint32_t Value::size() const { return doc_->node(id_).b; }

Value::Elements Value::elements() const {
    const Node& n = doc_->node(id_);
    return {doc_, n.kind == Kind::Array ? n.a : NONE};
}

bool Value::is_table_array() const {
    const Node& n = doc_->node(id_);
    return n.kind == Kind::Array && n.form == 1;
}

Value::Keys Value::keys() const {
    const Node& n = doc_->node(id_);
    if (n.kind != Kind::Table || n.b == 0) return {doc_, nullptr, nullptr};
    const Id* first = doc_->order_.data() + n.c;
    return {doc_, first, first + n.b};
}

Key Value::find(std::string_view name) const {
    const Keys ks = keys();
    const Id* begin = ks.begin().at();
    const Id* end = begin + ks.size();
    const Id* at =
        std::lower_bound(begin, end, name, [&](Id k, std::string_view want) { return Key(doc_, k).name() < want; });
    if (at == end || Key(doc_, *at).name() != name) return {};
    return {doc_, *at};
}

TableForm Value::form() const { return static_cast<TableForm>(doc_->node(id_).form); }

Value::Elements::iterator& Value::Elements::iterator::operator++() {
    id_ = doc_->node(id_).next;
    return *this;
}

std::string_view Key::name() const {
    const KeyNode& k = doc_->keys_[id_];
    return doc_->piece(k.flags, k.text, k.length);
}

Span Key::span() const {
    const KeyNode& k = doc_->keys_[id_];
    return {k.start, k.end};
}

std::string_view Key::raw() const {
    const KeyNode& k = doc_->keys_[id_];
    return std::string_view(doc_->text_).substr(k.start, k.end - k.start);
}

Value Key::value() const { return {doc_, doc_->keys_[id_].value}; }

std::string echo(std::string_view in) {
    constexpr std::size_t LIMIT = 200;
    std::string out;
    std::size_t i = 0, count = 0;
    while (i < in.size()) {
        if (count == LIMIT) {
            out += "\u2026";
            break;
        }
        const std::size_t from = i;
        const char32_t c = text::next_utf8(in, i);
        ++count;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
            out += buf;
        } else if (c == 0xFFFD) {
            text::append_utf8(out, c);  // also for a byte that is not UTF-8
        } else {
            out.append(in.substr(from, i - from));
        }
    }
    return out;
}

}  // namespace toml_doc
