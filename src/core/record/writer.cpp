#include "core/record/writer.hpp"

#include <charconv>
#include <cmath>

#include "core/diag/panic.hpp"
#include "core/text/utf8.hpp"

namespace record {

namespace {

template <class F>
void append_float(std::string& out, F v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    // A whole number keeps a decimal point so it reads as a float again.
    for (const char* p = buf; p != r.ptr; ++p)
        if (*p == '.' || *p == 'e') return;
    out += ".0";
}

}  // namespace

void append_f32(std::string& out, float v) { append_float(out, v); }
void append_f64(std::string& out, double v) { append_float(out, v); }

void append_string(std::string& out, std::string_view s) {
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the pending plain run
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            std::size_t n = text::utf8_size(s, i);
            if (n != 0) {
                i += n;
                continue;
            }
        }
        out.append(s.data() + run, i - run);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += HEX[c >> 4];
                    out += HEX[c & 15];
                } else {
                    out += "\xEF\xBF\xBD";
                }
        }
        run = ++i;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

// --- TextWriter ---

void TextWriter::newline(int depth) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth * indent_), ' ');
}

void TextWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
    } else {
        if (comma_) out_ += ',';
        if (indent_ != 0 && depth_ != 0) newline(depth_);
    }
    comma_ = true;
}

void TextWriter::null() {
    before_value();
    out_ += "null";
}

void TextWriter::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void TextWriter::integer(std::int64_t v) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void TextWriter::unsigned_integer(std::uint64_t v) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void TextWriter::f32(float v) {
    before_value();
    append_f32(out_, v);
}

void TextWriter::f64(double v) {
    before_value();
    append_f64(out_, v);
}

void TextWriter::string(std::string_view s) {
    before_value();
    append_string(out_, s);
}

void TextWriter::begin_object() {
    before_value();
    out_ += '{';
    ++depth_;
    comma_ = false;
}

void TextWriter::key(std::string_view k) {
    if (comma_) out_ += ',';
    if (indent_ != 0) newline(depth_);
    append_string(out_, k);
    out_ += indent_ != 0 ? ": " : ":";
    after_key_ = true;
}

void TextWriter::end_object() {
    --depth_;
    if (indent_ != 0 && comma_) newline(depth_);
    out_ += '}';
    comma_ = true;
}

void TextWriter::begin_array() {
    before_value();
    out_ += '[';
    ++depth_;
    comma_ = false;
}

void TextWriter::end_array() {
    --depth_;
    if (indent_ != 0 && comma_) newline(depth_);
    out_ += ']';
    comma_ = true;
}

// --- ValueWriter ---

Value& ValueWriter::slot() {
    if (stack_.empty()) return root_;
    Value& top = *stack_.back();
    if (top.is_array()) {
        top.as_array().emplace_back();
        return top.as_array().back();
    }
    // A second write of one key keeps the last value, as a map would.
    return top[key_];
}

void ValueWriter::null() { slot() = Value(); }
void ValueWriter::boolean(bool b) { slot() = Value(b); }
void ValueWriter::integer(std::int64_t v) { slot() = Value(v); }
void ValueWriter::unsigned_integer(std::uint64_t v) { slot() = Value(v); }
void ValueWriter::f32(float v) { f64(static_cast<double>(v)); }
void ValueWriter::f64(double v) { slot() = std::isfinite(v) ? Value(v) : Value(); }
void ValueWriter::string(std::string_view s) { slot() = Value(s); }

void ValueWriter::begin_object() {
    Value& v = slot();
    v = Value::object();
    stack_.push_back(&v);
}

void ValueWriter::key(std::string_view k) { key_.assign(k); }

void ValueWriter::end_object() {
    if (stack_.empty()) diag::panic("record::ValueWriter: end_object without begin_object");
    stack_.pop_back();
}

void ValueWriter::begin_array() {
    Value& v = slot();
    v = Value::array();
    stack_.push_back(&v);
}

void ValueWriter::end_array() {
    if (stack_.empty()) diag::panic("record::ValueWriter: end_array without begin_array");
    stack_.pop_back();
}

}  // namespace record
