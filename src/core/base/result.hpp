// Result<T, E>: a value or an error, for operations whose failures are values
// (C++20 has no std::expected). Build errors with base::err(e).
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace base {

template <class E>
struct Err {
    E error;
};

template <class E>
Err<std::decay_t<E>> err(E&& e) {
    return Err<std::decay_t<E>>{std::forward<E>(e)};
}

struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(const T& v) : v_(std::in_place_index<0>, v) {}
    Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
    template <class U,
              class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Result> &&
                                       !std::is_same_v<std::decay_t<U>, T>>>
    Result(U&& v) : v_(std::in_place_index<0>, std::forward<U>(v)) {}
    template <class F>
    Result(Err<F> e) : v_(std::in_place_index<1>, std::move(e.error)) {}
    // A result of a lower layer, its error turned into this layer's.
    template <class F, class = std::enable_if_t<!std::is_same_v<F, E> && std::is_convertible_v<F&&, E>>>
    Result(Result<T, F>&& o)
        : v_(o.ok() ? std::variant<T, E>(std::in_place_index<0>, std::move(o).value())
                    : std::variant<T, E>(std::in_place_index<1>, E(std::move(o).error()))) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    E& error() & { return std::get<1>(v_); }
    const E& error() const& { return std::get<1>(v_); }
    E&& error() && { return std::get<1>(std::move(v_)); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template <class U>
    T value_or(U&& fallback) const& {
        return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    bool operator==(const Result&) const = default;

private:
    std::variant<T, E> v_;
};

// A result with no value beyond success.
template <class E>
using Status = Result<Unit, E>;

}  // namespace base
