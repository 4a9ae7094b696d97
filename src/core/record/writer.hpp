// The writers that record codecs write to: one interface, two forms.
// TextWriter appends JSON text directly to a string, keys in the order they
// are written, compact (the state-hash form) or indented; ValueWriter builds
// a record::Value, whose objects sort their keys (the save-file form).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/value.hpp"

namespace record {

class Writer {
public:
    virtual ~Writer() = default;
    virtual void null() = 0;
    virtual void boolean(bool b) = 0;
    virtual void integer(std::int64_t v) = 0;
    virtual void unsigned_integer(std::uint64_t v) = 0;
    // Non-finite floats are written as null by every writer.
    virtual void f32(float v) = 0;
    virtual void f64(double v) = 0;
    virtual void string(std::string_view s) = 0;
    virtual void begin_object() = 0;
    virtual void key(std::string_view k) = 0;
    virtual void end_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
};

class TextWriter final : public Writer {
public:
    // indent 0: no white space at all; otherwise that many spaces a level, one
    // member or element a line, ": " after keys, "{}" and "[]" when empty.
    explicit TextWriter(std::string& out, int indent = 0) : out_(out), indent_(indent) {}

    void null() override;
    void boolean(bool b) override;
    void integer(std::int64_t v) override;
    void unsigned_integer(std::uint64_t v) override;
    void f32(float v) override;
    void f64(double v) override;
    void string(std::string_view s) override;
    void begin_object() override;
    void key(std::string_view k) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;

private:
    void before_value();
    void newline(int depth);

    std::string& out_;
    int indent_;
    int depth_ = 0;
    bool comma_ = false;      // the next member or element needs a comma
    bool after_key_ = false;  // a value follows its key
};

class ValueWriter final : public Writer {
public:
    void null() override;
    void boolean(bool b) override;
    void integer(std::int64_t v) override;
    void unsigned_integer(std::uint64_t v) override;
    void f32(float v) override;  // widened to f64
    void f64(double v) override;
    void string(std::string_view s) override;
    void begin_object() override;
    void key(std::string_view k) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;

    Value take() { return std::move(root_); }

private:
    Value& slot();

    Value root_;
    std::vector<Value*> stack_;
    std::string key_;
};

// Number and string forms shared by the writers (and exposed for tests):
// the shortest decimal that reads back to the same value, with ".0" on whole
// numbers written without exponent; null when not finite.
void append_f32(std::string& out, float v);
void append_f64(std::string& out, double v);
// A JSON string: quote, backslash and control characters escaped, other
// characters as UTF-8; bytes that are not UTF-8 become U+FFFD.
void append_string(std::string& out, std::string_view s);

}  // namespace record
