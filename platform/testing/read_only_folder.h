// SPDX-License-Identifier: GPL-3.0-or-later
// A folder on a disk of its own that holds what a test put there and is then made read-only,
// as a write-protected stick or a CD is. Only root may mount a disk: elsewhere, or where the
// system refuses, the folder is not made and the test is skipped.
#pragma once
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <unistd.h>

namespace tavotest {

class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path at) : path_(std::move(at)) {
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
        if (::geteuid() != 0)
            why_ = "not root: no disk can be mounted";
        else if (::mount("tavo-test", path_.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0)
            why_ = std::string("no disk could be mounted: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty where the disk is there; else why it is not (for GTEST_SKIP).
    const std::string& unavailable() const { return why_; }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // Before makeReadOnly only.
    void write(std::string_view name, std::string_view bytes) const {
        const auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    bool makeReadOnly() {
        return mounted_ &&
               ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::filesystem::path path_;
    std::string why_;
    bool mounted_ = false;
};

} // namespace tavotest
