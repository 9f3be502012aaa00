// SPDX-License-Identifier: GPL-3.0-or-later
// A path of the file operations, as every file of them names one.
#pragma once
#include <filesystem>

namespace rt {

using Path = std::filesystem::path;

} // namespace rt
