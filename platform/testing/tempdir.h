// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary program folder made the current directory for the life of a test.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavotest {

// The size limit tests pass to rt::readFile for the files they check: far beyond any of them.
inline constexpr std::size_t AnyTestFile = std::size_t{64} << 20;

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tavo-XXXXXX").string();
        // Without a folder of its own there is nothing to work in: falling back on the
        // temporary folder itself would empty it on the way out.
        char* made = mkdtemp(tmpl.data());
        if (!made)
            throw std::runtime_error("no temporary folder could be made under " +
                                     std::filesystem::temp_directory_path().string());
        path_ = made;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    void write(std::string_view name, std::string_view bytes) const {
        auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A file of size bytes, head and then zero bytes, that takes no room on the disk beyond its
    // head (sparse): a file larger than memory to offer a reader.
    std::filesystem::path sparse(std::string_view name, std::uintmax_t size,
                                 std::string_view head = {}) const {
        write(name, head);
        auto p = path_ / name;
        std::filesystem::resize_file(p, size);
        return p;
    }
    // A program file the user may run (a stand-in for an editor or viewer); its path.
    std::filesystem::path writeProgram(std::string_view name) const {
        write(name, "#!/bin/sh\n");
        std::filesystem::permissions(path_ / name, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        return path_ / name;
    }
    std::string read(std::string_view name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_, old_;
};

} // namespace tavotest
