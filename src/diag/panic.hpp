// A panic is a violated invariant: panic() writes the report first and then
// throws Panic, which the thread's spawn helper (or the main thread's entry)
// catches.
#pragma once

#include <exception>
#include <source_location>
#include <string>

namespace diag {

class Panic : public std::exception {
public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

[[noreturn]] void panic(std::string message, std::source_location where = std::source_location::current());

}  // namespace diag
