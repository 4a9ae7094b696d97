#include "formats/qm/gfx/bytes.hpp"

#include "formats/qm/stored/stored.hpp"

namespace qm::gfx {

QmResult<std::string> read_whole(const stored::Stored& file) {
    auto bytes = file.read();
    if (!bytes)
        return base::err(QmError::Io{.path = file.path, .code = bytes.error().code, .cause = bytes.error().detail()});
    return std::move(bytes).value();
}

}  // namespace qm::gfx
