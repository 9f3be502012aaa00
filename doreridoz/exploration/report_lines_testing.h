// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics reports' tests compare whole lines: the text split at its CR LF ends.
#pragma once
#include <string>
#include <vector>

namespace doreridoz::exploration::testing {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end - at));
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return out;
}

} // namespace doreridoz::exploration::testing
