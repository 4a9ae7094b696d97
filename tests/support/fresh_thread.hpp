// Runs a test's body on a thread of its own: the interface's per-thread state
// (its state slots: the widgets' open popup and focus, the toolkit's windows)
// starts fresh, as in a program that runs one App, whatever the tests before
// it left there.
#pragma once

#include <functional>
#include <thread>

namespace morvek_test {

inline void on_fresh_thread(const std::function<void()>& body) {
    std::thread t(body);
    t.join();
}

}  // namespace morvek_test
