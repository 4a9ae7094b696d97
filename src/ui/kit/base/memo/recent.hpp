// A tiny memo of the last few answers, replaced round-robin: cheaper than a
// hash probe for the handful of keys a frame asks for again and again.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace ui::memo {

template <class Key, class Value, size_t N>
class Recent {
public:
    // The stored value of the key, else make(key) stored at the cursor.
    template <class Make>
    Value get_or_insert_with(const Key& key, Make&& make) {
        for (const auto& e : entries_)
            if (e && e->first == key) return e->second;
        Value v = std::forward<Make>(make)(key);
        entries_[cursor_] = std::pair<Key, Value>(key, v);
        cursor_ = (cursor_ + 1) % N;
        return v;
    }

    // Drops the key's answer (a kept answer that no longer holds).
    void forget(const Key& key) {
        for (auto& e : entries_)
            if (e && e->first == key) e.reset();
    }

private:
    std::array<std::optional<std::pair<Key, Value>>, N> entries_{};
    size_t cursor_ = 0;
};

}  // namespace ui::memo
