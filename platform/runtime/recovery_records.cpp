// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery_records.h"

#include <ranges>

namespace rt::detail {

SysError dropSave(const Dir& folder, const std::string& record,
                  const std::vector<std::pair<const Dir*, std::string>>& hidden) {
    for (const auto& [dir, name] : std::views::reverse(hidden)) {
        groupStep();
        if (SysError e = removeIn(*dir, name); e != SysError::None && e != SysError::FileNotFound)
            return e; // the rest is taken up by the next recovery
    }
    groupStep();
    return removeIn(folder, record);
}

} // namespace rt::detail
