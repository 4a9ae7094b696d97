// The I/O error of stored file access: the file layer's error, with the
// system's error kind and a text that callers show or log.
#pragma once

#include "platform/file_error.hpp"

namespace qm::stored {

using IoError = platform::FileError;

}  // namespace qm::stored
