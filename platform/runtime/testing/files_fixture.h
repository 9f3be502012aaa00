// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder per test of the file operations, removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavotest {

namespace fs = std::filesystem;

// Gives each test its own folder in dir from SetUp to TearDown, and reads back what the code under
// test left there.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tavo-files-XXXXXX").string();
        // The name is written over the Xs in tmpl itself; on failure the test body is not run and
        // dir stays empty.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // A file that cannot be opened gives an empty string, as an empty file does.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What the folder holds.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        // A directory lists its names in no set order.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

} // namespace tavotest
