// Where the window art comes from: finding a picture under the art folder,
// decoding it, listing a folder and the preload store's holds. The install's
// stored files and the preload decoders serve normal play; tests hand in
// small pictures from memory.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/preload.hpp"

namespace ui::chrome {

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The file of a root-relative path ("Graphics/Windows/Win-paper.lit").
    virtual qm::QmResult<std::filesystem::path> find(const std::filesystem::path& root, std::string_view rel) = 0;
    virtual qm::QmResult<qm::gfx::preload::Pictures> decode(const std::filesystem::path& file) = 0;
    // The names in a root-relative folder, or none when it is missing.
    virtual std::optional<std::vector<std::string>> list(const std::filesystem::path& root, std::string_view rel) = 0;
    // Whether a file's background decoding has finished.
    virtual bool ready(const std::string& file) = 0;
    virtual void hold(const std::vector<std::string>& files) = 0;
    virtual void preload(const std::vector<std::string>& files) = 0;
    virtual void release(const std::string& file) = 0;
};

// The install's stored files through the preload store.
class InstallPictures final : public PictureSource {
public:
    qm::QmResult<std::filesystem::path> find(const std::filesystem::path& root, std::string_view rel) override;
    qm::QmResult<qm::gfx::preload::Pictures> decode(const std::filesystem::path& file) override;
    std::optional<std::vector<std::string>> list(const std::filesystem::path& root, std::string_view rel) override;
    bool ready(const std::string& file) override;
    void hold(const std::vector<std::string>& files) override;
    void preload(const std::vector<std::string>& files) override;
    void release(const std::string& file) override;
};

// Pictures held in memory by root-relative path, found in any ASCII case;
// every picture is ready at once. It counts holds so tests can see them.
class MemoryPictures : public PictureSource {
public:
    // One picture (or several frames) at a root-relative path.
    void put(std::string rel, qm::gfx::Image picture);
    void put_frames(std::string rel, std::vector<qm::gfx::Image> frames);

    qm::QmResult<std::filesystem::path> find(const std::filesystem::path& root, std::string_view rel) override;
    qm::QmResult<qm::gfx::preload::Pictures> decode(const std::filesystem::path& file) override;
    std::optional<std::vector<std::string>> list(const std::filesystem::path& root, std::string_view rel) override;
    bool ready(const std::string& file) override;
    void hold(const std::vector<std::string>& files) override;
    void preload(const std::vector<std::string>& files) override;
    void release(const std::string& file) override;

    std::map<std::string, int> holds;  // by file
    std::vector<std::string> events;   // "hold <file>", "release <file>", in order
    int decodes = 0;
    std::vector<std::string> not_ready;  // files still decoding

protected:
    struct File {
        std::string rel;
        std::optional<std::vector<qm::gfx::Image>> frames;  // none: does not decode
    };
    std::map<std::string, File> files_;  // by lower-case rel

private:
    std::map<std::string, std::string> found_;  // file given out by find -> its key
};

// The source every loader uses; null means the install's.
inline constinit local::Local<std::shared_ptr<PictureSource>> SOURCE{[] { return std::shared_ptr<PictureSource>(); }};
PictureSource& source();

}  // namespace ui::chrome
