// SPDX-License-Identifier: GPL-3.0-or-later
// A file written as the program under test writes its own files: through rt::replaceFile, so
// that it reads back (rt::readOwnFile, rt::copyOwnFile, rt::holdsOwnWrite) as this program's,
// like a file an earlier step of the same run left. A file written otherwise (TempDir::write)
// stands for one that another program or user wrote.
#pragma once
#include "runtime/files.h"
#include "testing/tempdir.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tavotest {

// name: in the folder's terms ("data/Farm1/basics.tmp"), or a whole path; the folders on the way
// are made. The path written.
inline std::filesystem::path writeOwn(const TempDir& dir, std::string_view name,
                                      std::string_view bytes) {
    const std::filesystem::path p = dir / name;
    std::filesystem::create_directories(p.parent_path());
    if (rt::replaceFile(p, bytes) != rt::SysError::None)
        throw std::runtime_error("the test could not write " + p.string());
    return p;
}

} // namespace tavotest
