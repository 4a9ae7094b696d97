// The I/O error of stored file access: the qm layer's I/O case, which the
// file layer's errors convert into.
#pragma once

#include "formats/qm/error.hpp"

namespace qm::stored {

using IoError = QmError::Io;

}  // namespace qm::stored
