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

// Rounds of the teardown: a value whose destructor reaches a slot already
// torn down gets a fresh one, which the next round destroys; what is still
// there after the last round (slots that keep making each other) is left.
constexpr int TEARDOWN_ROUNDS = 8;

// Destroyed at thread exit; its destructor tears the store down.
struct Reaper {
    ~Reaper() {
        STATE = DESTROYED;
        // Values are destroyed in slot-number order, each where it lies: a
        // destructor that reaches a later slot finds its value still there.
        // The array may grow while a destructor runs, so it is read afresh.
        for (int round = 0; round < TEARDOWN_ROUNDS; ++round) {
            bool any = false;
            for (std::size_t i = 0; i < LEN; ++i) {
                const Entry e = ENTRIES[i];
                if (!e.value) continue;
                ENTRIES[i] = Entry{nullptr, nullptr, nullptr};
                any = true;
                e.destroy(e.value);
            }
            if (!any) break;
        }
        std::free(ENTRIES);
        ENTRIES = nullptr;
        LEN = 0;
        CAPACITY = 0;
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
    // A slot reached during or after the teardown gets a value all the same;
    // one made after the teardown ended lives until the process does.
    if (STATE != UNREGISTERED) return;
    static thread_local Reaper reaper;
    (void)reaper;
    STATE = ALIVE;
}

void* insert(uint64_t id, Entry fresh) {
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
