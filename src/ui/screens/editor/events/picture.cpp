// An event's own picture from a PNG file the mapmaker names.
#include <filesystem>
#include <string>
#include <system_error>

#include "authoring/editor/events.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/gfx/png.hpp"
#include "services/telemetry/files.hpp"
#include "ui/screens/editor/events/events.hpp"

namespace ui::editor::events {

namespace {

std::string unreadable(std::string_view path) {
    return i18n::fill(i18n::tr("Cannot read a picture from \"{path}\"."), {{"path", path}});
}

}  // namespace

Imported picture_of_file(std::string_view bytes, std::string_view path) {
    // PNG only, the format offered; the decoder refuses a header past its side cap unread.
    const auto image = qm::gfx::decode_png(bytes);
    if (!image) return unreadable(path);
    auto picture = ::editor::events::picture_from_rgba(
        image->width, image->height, std::span<const uint8_t>(image->rgba.data(), image->rgba.size()));
    if (!picture) return std::string(i18n::tr("The picture is empty."));
    return std::move(*picture);
}

Imported import_picture(std::string_view path) {
    if (path.empty()) return unreadable(path);
    // Only a regular file: a pipe or a device named here would hold the editor on its read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::status(std::string(path), ec))) return unreadable(path);
    auto bytes = telemetry::files::read_capped(std::string(path), MAX_PICTURE_FILE);
    if (!bytes) return unreadable(path);
    return picture_of_file(*bytes, path);
}

}  // namespace ui::editor::events
