// Our TOML reader against the reference readers: toml++ (values, and the
// line of every key, table and array) and the tagged JSON that Python's
// tomllib writes for the corpus. Used by the corpus test and the reference
// fuzz target.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "core/toml/document.hpp"
#include "core/toml/number.hpp"

namespace toml_reference {

inline std::uint32_t line_of(std::string_view text, std::uint32_t offset) {
    std::uint32_t line = 1;
    for (std::uint32_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// The fields of a date-time literal.
struct Moment {
    bool date = false, time = false, offset = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long nanos = 0;  // the fraction, cut to nine digits
    int offset_minutes = 0;
};

inline Moment moment(std::string_view s) {
    Moment m;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s[at + i] - '0');
        return v;
    };
    std::size_t k = 0;
    if (s.size() >= 10 && s[4] == '-') {
        m.date = true;
        m.year = num(0, 4), m.month = num(5, 2), m.day = num(8, 2);
        k = 10;
        if (k < s.size()) ++k;  // T, t or the blank
    }
    if (k + 5 <= s.size()) {
        m.time = true;
        m.hour = num(k, 2), m.minute = num(k + 3, 2);
        k += 5;
        if (k < s.size() && s[k] == ':') {
            m.second = num(k + 1, 2);
            k += 3;
            if (k < s.size() && s[k] == '.') {
                ++k;
                long scale = 100000000;
                while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
                    m.nanos += (s[k] - '0') * scale;
                    scale /= 10;
                    ++k;
                }
            }
        }
        if (k < s.size()) {
            m.offset = true;
            if (s[k] != 'Z' && s[k] != 'z') {
                const int sign = s[k] == '-' ? -1 : 1;
                m.offset_minutes = sign * (num(k + 1, 2) * 60 + num(k + 4, 2));
            }
        }
    }
    return m;
}

// The value as tomllib's isoformat() writes it.
inline std::string iso(const Moment& m) {
    char buf[64];
    std::string out;
    if (m.date) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", m.year, m.month, m.day);
        out += buf;
    }
    if (m.time) {
        if (m.date) out += 'T';
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", m.hour, m.minute, m.second);
        out += buf;
        if (m.nanos / 1000) {
            std::snprintf(buf, sizeof buf, ".%06ld", m.nanos / 1000);
            out += buf;
        }
    }
    if (m.offset) {
        const int o = m.offset_minutes < 0 ? -m.offset_minutes : m.offset_minutes;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", m.offset_minutes < 0 ? '-' : '+', o / 60, o % 60);
        out += buf;
    }
    return out;
}

inline bool same_float(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Every difference of values or lines between our tree and toml++'s, as
// "path: what" lines; none when they agree.
class Compare {
public:
    explicit Compare(std::string_view text) : text_(text) {}
    std::vector<std::string> problems;

    void table(toml_doc::Value ours, const toml::table& theirs, const std::string& path) {
        if (ours.size() != theirs.size()) note(path, "key count differs");
        for (toml_doc::Key k : ours.keys()) {
            const std::string at = path + "." + std::string(k.name());
            auto it = theirs.find(std::string(k.name()));
            if (it == theirs.end()) {
                note(at, "missing in toml++");
                continue;
            }
            if (it->first.source().begin.line != line_of(text_, k.span().start)) note(at, "key line differs");
            node(k.value(), it->second, at);
        }
    }

    void node(toml_doc::Value ours, const toml::node& theirs, const std::string& path) {
        using toml_doc::Kind;
        switch (ours.kind()) {
            case Kind::Table:
                if (!theirs.is_table()) return note(path, "not a table in toml++");
                line(ours, theirs, path);
                return table(ours, *theirs.as_table(), path);
            case Kind::Array: {
                if (!theirs.is_array()) return note(path, "not an array in toml++");
                line(ours, theirs, path);
                const toml::array& a = *theirs.as_array();
                if (a.size() != ours.size()) return note(path, "length differs");
                std::size_t i = 0;
                for (toml_doc::Value e : ours.elements()) {
                    node(e, a[i], path + "[" + std::to_string(i) + "]");
                    ++i;
                }
                return;
            }
            case Kind::String:
                if (!theirs.is_string() || theirs.as_string()->get() != ours.text()) note(path, "string differs");
                return;
            case Kind::Boolean:
                if (!theirs.is_boolean() || theirs.as_boolean()->get() != ours.boolean()) note(path, "boolean differs");
                return;
            case Kind::Integer: {
                auto n = toml_doc::to_integer(ours.literal());
                if (!theirs.is_integer() || !n || n->width != toml_doc::Integer::Width::I64 ||
                    *n->as_i64() != theirs.as_integer()->get())
                    note(path, "integer differs");
                return;
            }
            case Kind::Float: {
                auto x = toml_doc::to_float(ours.literal());
                if (!theirs.is_floating_point() || !x || !same_float(*x, theirs.as_floating_point()->get()))
                    note(path, "float differs");
                return;
            }
            case Kind::DateTime: return moment_of(ours, theirs, path);
        }
    }

private:
    void note(const std::string& path, const char* what) { problems.push_back(path + ": " + what); }
    void line(toml_doc::Value ours, const toml::node& theirs, const std::string& path) {
        if (theirs.source().begin.line != line_of(text_, ours.span().start)) note(path, "line differs");
    }
    void moment_of(toml_doc::Value ours, const toml::node& theirs, const std::string& path) {
        const Moment m = moment(ours.raw());
        auto date_ok = [&](const toml::date& d) { return d.year == m.year && d.month == m.month && d.day == m.day; };
        auto time_ok = [&](const toml::time& t) {
            return t.hour == m.hour && t.minute == m.minute && t.second == m.second &&
                   static_cast<long>(t.nanosecond) == m.nanos;
        };
        bool ok = false;
        switch (ours.time_kind()) {
            case toml_doc::TimeKind::LocalDate: ok = theirs.is_date() && date_ok(theirs.as_date()->get()); break;
            case toml_doc::TimeKind::LocalTime: ok = theirs.is_time() && time_ok(theirs.as_time()->get()); break;
            case toml_doc::TimeKind::LocalDateTime:
            case toml_doc::TimeKind::OffsetDateTime: {
                if (!theirs.is_date_time()) break;
                const toml::date_time& dt = theirs.as_date_time()->get();
                ok = date_ok(dt.date) && time_ok(dt.time) && dt.offset.has_value() == m.offset &&
                     (!m.offset || dt.offset->minutes == m.offset_minutes);
                break;
            }
        }
        if (!ok) note(path, "date-time differs");
    }

    std::string_view text_;
};

}  // namespace toml_reference
