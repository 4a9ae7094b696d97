// The numbers of an action-entries block: LEB128, zigzag for signed values,
// and the read cursor that decodes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace rules::recording::stream {

void put_u(std::string& buffer, uint64_t value);
void put_i(std::string& buffer, int64_t value);

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    base::Result<uint64_t, std::string> u();
    base::Result<int64_t, std::string> i();
    base::Result<std::string, std::string> bytes(uint64_t n);

    size_t pos() const { return pos_; }
    bool at_end() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

}  // namespace rules::recording::stream
