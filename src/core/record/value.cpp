#include "core/record/value.hpp"

#include <limits>
#include <utility>

#include "core/diag/panic.hpp"

namespace record {

namespace {
[[noreturn]] void wrong(const char* want) { diag::panic(std::string("record::Value is not ") + want); }
}  // namespace

bool Value::as_bool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    wrong("a boolean");
}

std::int64_t Value::as_i64() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    if (auto* u = std::get_if<std::uint64_t>(&v_); u && *u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(*u);
    wrong("an i64 integer");
}

std::uint64_t Value::as_u64() const {
    if (auto* u = std::get_if<std::uint64_t>(&v_)) return *u;
    wrong("a u64 integer");
}

double Value::as_f64() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* u = std::get_if<std::uint64_t>(&v_)) return static_cast<double>(*u);
    wrong("a number");
}

const std::string& Value::as_string() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    wrong("a string");
}

const Array& Value::as_array() const {
    if (auto* a = std::get_if<Array>(&v_)) return *a;
    wrong("an array");
}

Array& Value::as_array() { return const_cast<Array&>(std::as_const(*this).as_array()); }

const Object& Value::as_object() const {
    if (auto* o = std::get_if<Object>(&v_)) return *o;
    wrong("an object");
}

Object& Value::as_object() { return const_cast<Object&>(std::as_const(*this).as_object()); }

const Value* Value::find(std::string_view key) const {
    auto* o = std::get_if<Object>(&v_);
    if (!o) return nullptr;
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

Value& Value::operator[](std::string_view key) {
    if (is_null()) v_ = Object{};
    Object& o = as_object();
    auto it = o.find(key);
    if (it == o.end()) it = o.emplace(std::string(key), Value()).first;
    return it->second;
}

}  // namespace record
