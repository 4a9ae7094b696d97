// A global the program reads, changed for one test: its value comes back
// when the guard goes.
#pragma once

#include <utility>

namespace morvek_test {

template <class T>
class Restored {
public:
    explicit Restored(T& value) : value_(value), old_(value) {}
    ~Restored() { value_ = std::move(old_); }
    Restored(const Restored&) = delete;
    Restored& operator=(const Restored&) = delete;

private:
    T& value_;
    T old_;
};

}  // namespace morvek_test
