// record::Value: an in-memory JSON value tree of our own. Objects keep their
// keys in ascending byte order, which is the save-file form; numbers remember
// whether they were integers (exact in 64 bits) or floats (held as f64).
// Parse text into one with record::read<record::Value>; write one with
// record::to_text / to_pretty; it also serves as an opaque record field.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace record {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;
// Foreign members of a record: keys the record does not declare, kept as read.
using Members = Object;

class Value {
public:
    enum class Type : std::uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    // Non-negative integers are held as Uint, so equal numbers compare equal.
    Value(int v) { set_int(v); }
    Value(long v) { set_int(v); }
    Value(long long v) { set_int(v); }
    Value(unsigned v) : v_(std::uint64_t{v}) {}
    Value(unsigned long v) : v_(static_cast<std::uint64_t>(v)) {}
    Value(unsigned long long v) : v_(static_cast<std::uint64_t>(v)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Object o) : v_(std::move(o)) {}

    static Value array() { return Value(Array{}); }
    static Value object() { return Value(Object{}); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_null() const { return type() == Type::Null; }
    bool is_bool() const { return type() == Type::Bool; }
    bool is_integer() const { return type() == Type::Int || type() == Type::Uint; }
    bool is_number() const { return is_integer() || type() == Type::Float; }
    bool is_string() const { return type() == Type::String; }
    bool is_array() const { return type() == Type::Array; }
    bool is_object() const { return type() == Type::Object; }

    // Accessors panic on the wrong type: check the type first.
    bool as_bool() const;
    std::int64_t as_i64() const;   // Int, or Uint that fits
    std::uint64_t as_u64() const;  // Uint
    double as_f64() const;         // any number
    const std::string& as_string() const;
    const Array& as_array() const;
    Array& as_array();
    const Object& as_object() const;
    Object& as_object();

    // Object member access: find gives null when absent or not an object;
    // operator[] turns a null into an object and inserts.
    const Value* find(std::string_view key) const;
    Value& operator[](std::string_view key);

    bool operator==(const Value&) const = default;

private:
    void set_int(long long v) {
        if (v < 0) v_ = static_cast<std::int64_t>(v);
        else v_ = static_cast<std::uint64_t>(v);
    }
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> v_;
};

}  // namespace record
