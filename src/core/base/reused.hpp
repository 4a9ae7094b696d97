// A list filled afresh on every call of a hot path, kept from call to call:
// each use takes the thread's spare one (empty, with its room) and hands it
// back when done, so the path allocates nothing for it once warm. A use
// nested in another finds no spare and starts its own; either way the list
// starts empty.
#pragma once

#include <utility>
#include <vector>

namespace base {

template <class T>
class Reused {
public:
    Reused() : list_(std::move(spare())) { list_.clear(); }
    ~Reused() { spare() = std::move(list_); }
    Reused(const Reused&) = delete;
    Reused& operator=(const Reused&) = delete;

    std::vector<T>& operator*() { return list_; }

private:
    static std::vector<T>& spare() {
        static thread_local std::vector<T> s;
        return s;
    }
    std::vector<T> list_;
};

}  // namespace base
