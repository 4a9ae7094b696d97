#include "formats/qm/gfx/decode.hpp"

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/gfx/bmp.hpp"
#include "formats/qm/gfx/lit.hpp"
#include "formats/qm/gfx/objects.hpp"
#include "formats/qm/gfx/spi.hpp"
#include "formats/qm/gfx/ugs.hpp"
#include "formats/qm/gfx/preload.hpp"
#include "core/text/ascii.hpp"
#include "formats/qm/stored/stored.hpp"

namespace qm::gfx {

namespace {

QmResult<std::vector<Image>> one(QmResult<Image> r) {
    if (!r) return base::err(std::move(r).error());
    std::vector<Image> v;
    v.push_back(std::move(r).value());
    return v;
}

}  // namespace

QmResult<std::vector<Image>> decode_uncached(const std::filesystem::path& path) {
    const stored::Stored file = stored::Stored::at(path);
    auto read = read_whole(file);
    if (!read) return base::err(std::move(read).error());
    const Bytes bytes = bytes_of(*read);
    std::string name = ::text::ascii::lower(file.logical_name());
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "lit") return one(decode_lit(bytes));
    if (ext == "spi") return one(decode_spi(bytes));
    if (ext == "bmp") return one(decode_bmp(bytes));
    if (ext == "ugs") {
        if (name == "objects.ugs") {
            auto sheet = decode_objects_ugs(bytes);
            if (!sheet) return base::err(std::move(sheet).error());
            std::vector<Image> pics;
            pics.reserve(sheet->sprites.size());
            for (ObjectSprite& s : sheet->sprites) pics.push_back(std::move(s.picture));
            return pics;
        }
        if (name == "mm_icons.ugs" || name == "title_rus.ugs") return one(decode_ugs_grey(bytes));
        if (name == "mb2.ugs") return one(argb4444_still(bytes, false));
        if (name == "stnd-1.ugs" || name == "stnd-2.ugs") return one(argb4444_still(bytes, true));
        return decode_ugs(bytes);
    }
    return base::err(QmError::BadMagic{"known graphics file (.ugs/.lit/.spi/.bmp)"});
}

QmResult<std::vector<Image>> decode_file(const std::filesystem::path& path) {
    auto shared = preload::decode_shared(path.string());
    if (!shared) return base::err(std::move(shared).error());
    return std::vector<Image>(**shared);
}

}  // namespace qm::gfx
