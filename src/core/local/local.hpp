// State slots: per-thread state behind a static. A `Local<T>` static holds
// only its initialiser and a process-wide slot number; each thread keeps its
// own values in one growable array indexed by that number, built lazily on
// the thread's first access and destroyed, in slot-number order, when the
// thread ends. A destructor may reach any slot then: one not yet destroyed
// gives its value, one already destroyed a fresh value, destroyed in turn. `Cell<T>` is the borrow-checked box for
// slots whose value is changed through a closure (`with_borrow`, `with_borrow_mut`).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace local {

// The process-wide slot number counter; 0 means "not assigned".
extern std::atomic<uint64_t> NEXT_ID;

namespace detail {

struct Entry {
    void* value;
    const void* type;  // address of the value type's tag
    void (*destroy)(void*);
};

enum : unsigned char { UNREGISTERED = 0, ALIVE = 1, DESTROYED = 2 };

// This thread's store. Plain words with constant initialisation so reaching
// them costs no wrapper call.
extern thread_local constinit Entry* ENTRIES;
extern thread_local constinit std::size_t LEN;
extern thread_local constinit unsigned char STATE;
extern thread_local constinit int BORROW;

template <class T>
inline constexpr char TYPE_TAG = 0;

uint64_t assign(std::atomic<uint64_t>& id);
// Marks the store alive on first reach.
void reach();
// Stores the new value unless the entry is filled; returns the value not
// stored (to be destroyed by the caller) or null.
void* insert(uint64_t id, Entry fresh);
[[noreturn]] void wrong_type();
[[noreturn]] void lookup_borrowed();

template <class T>
void destroy(void* p) {
    delete static_cast<T*>(p);
}

}  // namespace detail

[[noreturn]] void already_borrowed();
[[noreturn]] void already_mutably_borrowed();

// A value with a borrow counter: any number of shared borrows or one
// exclusive one, checked at run time within the owning thread.
template <class T>
class Cell {
public:
    Cell() = default;
    explicit Cell(T value) : value_(std::move(value)) {}

    template <class F>
    decltype(auto) borrow(F&& f) const {
        if (borrow_ < 0) already_mutably_borrowed();
        ++borrow_;
        Release r{borrow_, 1};
        return std::forward<F>(f)(static_cast<const T&>(value_));
    }
    template <class F>
    decltype(auto) borrow_mut(F&& f) {
        if (borrow_ != 0) already_borrowed();
        borrow_ = -1;
        Release r{borrow_, 0};
        return std::forward<F>(f)(value_);
    }

private:
    struct Release {
        int& count;
        int shared;
        ~Release() { count = shared ? count - 1 : 0; }
    };
    T value_{};
    mutable int borrow_ = 0;
};

template <class T>
struct is_cell : std::false_type {};
template <class T>
struct is_cell<Cell<T>> : std::true_type {};

template <class T>
class Local {
public:
    using Init = T (*)();
    constexpr explicit Local(Init init) : init_(init) {}
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;

    // This thread's value, built on first access; valid until the thread ends.
    T& slot() const {
        uint64_t n = number();
        if (detail::BORROW < 0) detail::lookup_borrowed();
        if (n < detail::LEN) {
            const detail::Entry& e = detail::ENTRIES[n];
            if (e.type == &detail::TYPE_TAG<T>) return *static_cast<T*>(e.value);
        }
        return build(n);
    }

    template <class F>
    decltype(auto) with(F&& f) const {
        return std::forward<F>(f)(slot());
    }

    // As `with`, but nothing once this thread's store is being torn down.
    template <class F>
    auto try_with(F&& f) const {
        using R = decltype(std::forward<F>(f)(slot()));
        if constexpr (std::is_void_v<R>) {
            if (detail::STATE == detail::DESTROYED) return false;
            std::forward<F>(f)(slot());
            return true;
        } else {
            if (detail::STATE == detail::DESTROYED) return std::optional<R>{};
            return std::optional<R>{std::forward<F>(f)(slot())};
        }
    }

    template <class F>
    decltype(auto) with_borrow(F&& f) const requires is_cell<T>::value {
        return slot().borrow(std::forward<F>(f));
    }
    template <class F>
    decltype(auto) with_borrow_mut(F&& f) const requires is_cell<T>::value {
        return slot().borrow_mut(std::forward<F>(f));
    }

    // The slot number, assigned on first use anywhere in the process.
    uint64_t number() const {
        uint64_t n = id_.load(std::memory_order_acquire);
        return n ? n : detail::assign(id_);
    }

private:
    T& build(uint64_t n) const;

    Init init_;
    mutable std::atomic<uint64_t> id_{0};
};

template <class T>
T& Local<T>::build(uint64_t n) const {
    detail::reach();
    // No borrow is held while init runs: it may use other slots.
    T* fresh = new T(init_());
    void* spare = detail::insert(n, detail::Entry{fresh, &detail::TYPE_TAG<T>, &detail::destroy<T>});
    if (spare) delete static_cast<T*>(spare);
    const detail::Entry& e = detail::ENTRIES[n];
    if (e.type != &detail::TYPE_TAG<T>) detail::wrong_type();
    return *static_cast<T*>(e.value);
}

}  // namespace local
