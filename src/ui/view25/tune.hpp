// The camera tunes the settings keep (third-person and first-person views)
// and a partial tune read over a base one.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.hpp"
#include "record/error.hpp"
#include "record/reader.hpp"

namespace ui::view25 {

struct CameraTune {
    float flat = 3;
    float strength = 1;
    float height = 1;
    float pitch = 12;
    float fov = 55;
    bool operator==(const CameraTune&) const = default;

    static CameraTune third_default() { return {3, 1, 1, 12, 55}; }
    static CameraTune first_default() { return {2.5f, 1, 0.7f, 2, 55}; }
};

struct PartialTune {
    std::optional<float> flat, strength, height, pitch, fov;
    bool operator==(const PartialTune&) const = default;
};

// Each key present in the reader's object replaces the base value.
base::Result<CameraTune, record::Error> tune_from(record::Reader& reader, const CameraTune& base);
base::Result<CameraTune, record::Error> tune_from(std::string_view json, const CameraTune& base);

}  // namespace ui::view25
