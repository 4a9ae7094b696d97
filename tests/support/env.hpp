// The tests' one way to change an environment variable: set_env in a forked
// child that never goes back, EnvVar where the old value must come back.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace morvek_test {

// Sets the variable, or removes it for no value.
inline void set_env(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

// Sets (or removes) a variable for the life of the guard.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set_env(name, value);
    }
    // Only keeps the value to put back, for a test that changes it in steps.
    explicit EnvVar(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    ~EnvVar() { set_env(name_.c_str(), old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace morvek_test
