#include "ui/kit/draw/chrome/source.hpp"

#include <system_error>

#include "formats/qm/stored/stored.hpp"
#include "core/text/ascii.hpp"

namespace ui::chrome {

namespace pre = qm::gfx::preload;

qm::QmResult<std::filesystem::path> InstallPictures::find(const std::filesystem::path& root, std::string_view rel) {
    return qm::stored::find_file(root, rel);
}

qm::QmResult<pre::Pictures> InstallPictures::decode(const std::filesystem::path& file) {
    return pre::decode_shared(file.string());
}

std::optional<std::vector<std::string>> InstallPictures::list(const std::filesystem::path& root, std::string_view rel) {
    auto folder = qm::stored::find_file(root, rel);
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec)) return std::nullopt;
    std::vector<std::string> names;
    for (auto& [name, stored] : qm::stored::list(*folder)) names.push_back(name);
    return names;
}

bool InstallPictures::ready(const std::string& file) { return pre::is_ready(file); }
void InstallPictures::hold(const std::vector<std::string>& files) { pre::hold(files); }
void InstallPictures::preload(const std::vector<std::string>& files) { pre::preload(files); }
void InstallPictures::release(const std::string& file) { pre::release(file); }

void MemoryPictures::put(std::string rel, qm::gfx::Image picture) {
    std::vector<qm::gfx::Image> frames;
    frames.push_back(std::move(picture));
    put_frames(std::move(rel), std::move(frames));
}

void MemoryPictures::put_frames(std::string rel, std::vector<qm::gfx::Image> frames) {
    std::string key = text::ascii::lower(rel);
    files_[key] = File{std::move(rel), std::move(frames)};
}

qm::QmResult<std::filesystem::path> MemoryPictures::find(const std::filesystem::path& root, std::string_view rel) {
    auto it = files_.find(text::ascii::lower(rel));
    if (it == files_.end())
        return base::err(qm::QmError(qm::QmError::Io{
            .path = root / std::string(rel), .code = std::make_error_code(std::errc::no_such_file_or_directory)}));
    std::filesystem::path file = root / it->second.rel;
    found_[file.string()] = it->first;
    return file;
}

qm::QmResult<pre::Pictures> MemoryPictures::decode(const std::filesystem::path& file) {
    ++decodes;
    auto found = found_.find(file.string());
    auto it = found == found_.end() ? files_.end() : files_.find(found->second);
    if (it == files_.end())
        return base::err(qm::QmError(
            qm::QmError::Io{.path = file, .code = std::make_error_code(std::errc::no_such_file_or_directory)}));
    if (!it->second.frames) return base::err(qm::QmError(qm::QmError::Io::invalid_data("not a picture")));
    return std::make_shared<const std::vector<qm::gfx::Image>>(*it->second.frames);
}

std::optional<std::vector<std::string>> MemoryPictures::list(const std::filesystem::path&, std::string_view rel) {
    const std::string prefix = text::ascii::lower(rel) + "/";
    std::vector<std::string> names;
    bool any = false;
    for (const auto& [key, f] : files_) {
        if (!key.starts_with(prefix)) continue;
        any = true;
        std::string_view rest = std::string_view(f.rel).substr(prefix.size());
        if (rest.find('/') == std::string_view::npos) names.emplace_back(rest);
    }
    if (!any) return std::nullopt;
    return names;
}

bool MemoryPictures::ready(const std::string& file) {
    for (const auto& f : not_ready)
        if (f == file) return false;
    return true;
}

void MemoryPictures::hold(const std::vector<std::string>& files) {
    for (const auto& f : files) {
        ++holds[f];
        events.push_back("hold " + f);
    }
}

void MemoryPictures::preload(const std::vector<std::string>&) {}

void MemoryPictures::release(const std::string& file) {
    auto it = holds.find(file);
    if (it != holds.end() && --it->second <= 0) holds.erase(it);
    events.push_back("release " + file);
}

PictureSource& source() {
    static thread_local InstallPictures install;
    auto& s = SOURCE.slot();
    return s ? *s : install;
}

}  // namespace ui::chrome
