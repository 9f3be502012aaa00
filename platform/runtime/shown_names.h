// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: names as the user reads them in what the file operations tell.
#pragma once
#include <string>
#include <sys/types.h>

namespace rt::detail {

// A name or path as a notice shows it: what another user or an archive put in a name cannot
// add lines of its own to what the user reads.
std::string shown(std::string text);
// A user's name as it may be shown, or the number where the machine knows no name for it.
std::string userName(uid_t uid);

} // namespace rt::detail
