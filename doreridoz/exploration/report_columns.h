// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics reports place items at fixed columns and separate blocks by lines of two
// blanks; these steps write them through one print-type writer.
#pragma once
#include "runtime/textfile.h"

#include <string>

namespace doreridoz::exploration {

struct ReportColumns {
    rt::TextWriter w;
    void blank() {
        w.printText("  ");
        w.endLine();
    }
    void at(int col, const std::string& text) {
        w.tab(col);
        w.printText(text);
    }
    void line(int col, const std::string& text) {
        at(col, text);
        w.endLine();
    }
};

} // namespace doreridoz::exploration
