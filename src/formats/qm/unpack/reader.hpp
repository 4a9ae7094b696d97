// The archive readers behind qm::unpack (libarchive, kept out of every other
// header): members one after another in stored order, each with its name as
// UTF-8 text, its declared size and its folder flag, and a reader of its data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/unpack/unpack.hpp"

namespace qm::unpack {

struct Member {
    std::optional<std::string> name;  // none when the reader cannot decode it
    uint64_t size = 0;                // declared uncompressed size
    bool dir_flag = false;            // the archive's own folder flag
    bool other_kind = false;          // neither a file nor a folder (a link, a device)
    std::string raw;                  // the name's bytes as stored
};

class ArchiveReader : public MemberReader {
public:
    // Opens an archive of this format over fd, read from where it stands;
    // fd stays the caller's. Fails with the reader's error text.
    static base::Result<std::unique_ptr<ArchiveReader>, std::string> open(int fd, Format format);
    ~ArchiveReader() override;
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // The next member, none after the last, or the reader's error text.
    base::Result<std::optional<Member>, std::string> next();
    // The current member's data.
    base::Result<size_t, QmError::Io> read(char* buf, size_t n) override;
    base::Result<std::string_view, QmError::Io> read_view(size_t n, char* room) override;
    // Reads the current member's data to its end and drops it.
    base::Result<base::Unit, std::string> skip();

private:
    struct Impl;
    explicit ArchiveReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Every member as an Entry, members whose names cannot be decoded left out;
// only the zip central directory or the 7z header is read.
base::Result<std::vector<Entry>, std::string> entries_of(int fd, Format format);

// A zip name without the UTF-8 flag as text: UTF-8 when it is valid UTF-8
// (as Unix and Mac tools write), else the DOS code page of Russian Windows
// (CP866), in which the game's own archive names its Cyrillic folder.
std::string zip_name_text(std::string_view raw);

}  // namespace qm::unpack
