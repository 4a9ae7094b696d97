// What every table reader returns: the table and the warning lines of the
// read, in the order they were produced. Reading a table never fails.
#pragma once

#include <string>
#include <vector>

namespace qm::data {

template <class T>
struct Loaded {
    T value;
    std::vector<std::string> warnings;
};

}  // namespace qm::data
