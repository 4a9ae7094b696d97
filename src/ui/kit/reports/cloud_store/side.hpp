// The side file of a save that came from the cloud: the save's path with
// ".cloud" appended, telling which device it came from and its title.
#pragma once

#include <filesystem>
#include <string>

#include "core/record/record.hpp"
#include "game/rules/save/listing.hpp"

namespace ui::cloud_store {

struct Side {
    std::string device;
    std::string title;
    bool operator==(const Side&) const = default;
};

template <class = void>
const auto& describe(record::Of<Side>) {
    using record::field;
    static const auto d =
        record::fields<Side>("Side", field("device", &Side::device), field("title", &Side::title)).object_only();
    return d;
}

std::filesystem::path side_path(const std::filesystem::path& save);
// Both texts empty when the file is missing or does not read.
Side side_of(const std::filesystem::path& save);
// The same for a listed save, read again only when the save's stamp
// changes: the side file is written before its save, never after.
Side side_of(const std::filesystem::path& save, const rules::save::FileStamp& stamp);

}  // namespace ui::cloud_store
