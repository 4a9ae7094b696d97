// The run log's lines captured for one test, without their time prefix.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testtree {

// The log lines written while the guard lives, without their time prefix.
class LogLines {
public:
    LogLines() { ::testing::internal::CaptureStderr(); }
    ~LogLines() {
        if (!taken_) ::testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> take() {
        taken_ = true;
        std::string all = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> out;
        size_t i = 0;
        while (i < all.size()) {
            size_t j = all.find('\n', i);
            if (j == std::string::npos) j = all.size();
            std::string line = all.substr(i, j - i);
            if (line.size() > 11 && line[0] == '[' && line[9] == ']') line = line.substr(11);
            out.push_back(line);
            i = j + 1;
        }
        return out;
    }

private:
    bool taken_ = false;
};

}  // namespace testtree
