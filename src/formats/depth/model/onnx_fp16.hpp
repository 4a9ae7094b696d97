// Widening a half-precision ONNX graph to single precision before the
// runtime sees it: a walker over the few protobuf messages that hold FP16
// numbers (initializers, Cast targets, Constant tensors); every other byte
// is copied as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace depth::model {

// The exact IEEE 754 widening of a half (zeros, subnormals, infinities, NaNs).
float half_to_float(uint16_t h);

// The model bytes with every FLOAT16 initializer, Cast "to" and Constant
// "value" tensor turned into FLOAT; an error names what is malformed.
base::Result<std::string, std::string> widen_fp16(std::string_view model);

}  // namespace depth::model
