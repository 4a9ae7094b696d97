#include "core/local/local.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/diag/panic.hpp"

namespace local {

std::atomic<uint64_t> NEXT_ID{1};

void already_borrowed() { diag::panic("already borrowed"); }
void already_mutably_borrowed() { diag::panic("already mutably borrowed"); }

namespace detail {

thread_local constinit Entry* ENTRIES = nullptr;
thread_local constinit std::size_t LEN = 0;
thread_local constinit unsigned char STATE = UNREGISTERED;
thread_local constinit int BORROW = 0;

namespace {

thread_local constinit std::size_t CAPACITY = 0;

[[noreturn]] void destroyed() {
    diag::panic(
        "cannot access a Thread Local Storage value during or after destruction: this thread's state slots are gone");
}

// Destroyed at thread exit; its destructor tears the store down.
struct Reaper {
    ~Reaper() {
        STATE = DESTROYED;
        Entry* entries = ENTRIES;
        std::size_t len = LEN;
        ENTRIES = nullptr;
        LEN = 0;
        CAPACITY = 0;
        // Values are destroyed in slot-number order; any access they make
        // from here on sees a destroyed store.
        for (std::size_t i = 0; i < len; ++i) {
            if (entries[i].value) entries[i].destroy(entries[i].value);
        }
        std::free(entries);
    }
};

}  // namespace

uint64_t assign(std::atomic<uint64_t>& id) {
    uint64_t n = NEXT_ID.fetch_add(1, std::memory_order_relaxed);
    uint64_t expected = 0;
    if (id.compare_exchange_strong(expected, n, std::memory_order_acq_rel)) return n;
    return expected;  // another thread numbered it first; n is never used
}

void reach() {
    if (STATE == ALIVE) return;
    if (STATE == DESTROYED) destroyed();
    static thread_local Reaper reaper;
    (void)reaper;
    STATE = ALIVE;
}

void* insert(uint64_t id, Entry fresh) {
    if (STATE == DESTROYED) {
        fresh.destroy(fresh.value);
        destroyed();
    }
    if (BORROW != 0) {
        fresh.destroy(fresh.value);
        already_borrowed();
    }
    BORROW = -1;
    std::size_t need = static_cast<std::size_t>(id) + 1;
    if (LEN < need) {
        if (CAPACITY < need) {
            std::size_t cap = CAPACITY ? CAPACITY : 8;
            while (cap < need) cap *= 2;
            // Entries are plain handles; growing moves only them, never the values.
            auto* grown = static_cast<Entry*>(std::realloc(ENTRIES, cap * sizeof(Entry)));
            if (!grown) {
                BORROW = 0;
                throw std::bad_alloc();
            }
            ENTRIES = grown;
            CAPACITY = cap;
        }
        std::memset(static_cast<void*>(ENTRIES + LEN), 0, (need - LEN) * sizeof(Entry));
        LEN = need;
    }
    void* spare = nullptr;
    if (ENTRIES[id].value == nullptr) {
        ENTRIES[id] = fresh;
    } else {
        spare = fresh.value;
    }
    BORROW = 0;
    return spare;
}

void wrong_type() { diag::panic("a slot holds its own local's type"); }
void lookup_borrowed() { diag::panic("already mutably borrowed"); }

}  // namespace detail
}  // namespace local
