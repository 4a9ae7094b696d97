#include "qm/stored/convert.hpp"

namespace qm::stored {

void compress_owned_in_background(const std::filesystem::path&) {}

}  // namespace qm::stored
