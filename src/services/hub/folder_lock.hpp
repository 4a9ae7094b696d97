// One change of the installed list at a time per hub folder: a lock by path
// within the process and an advisory lock on "hub/.lock" across processes,
// so an install, a repair and a removal run together lose no entry.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

namespace hub {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& hub);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::shared_ptr<std::mutex> mutex_;
    std::unique_lock<std::mutex> held_;
    int fd_ = -1;
};

}  // namespace hub
