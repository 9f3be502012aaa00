// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the VUZE text reports, written through the print-type statements.
#pragma once
#include "common/padwidth.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace doreridoz {

class ReportLines {
  public:
    void at(int column, std::string_view text) {
        w_.tab(column);
        w_.printText(text);
    }
    // A formatted correlation: a negative one starts a column earlier, so that the digits of
    // positive and negative values stand in the same columns.
    void corr(int column, double r) {
        const std::string t = rt::format(r, "0.000");
        at(!t.empty() && t[0] == '-' ? column - 1 : column, t);
    }
    // A number formatted with pattern, its decimal point in column w.
    void aligned(double x, int w, std::string_view pattern) {
        at(common::PadWidth(x, w), rt::format(x, pattern));
    }
    // A whole line of texts, each from its column.
    void line(std::initializer_list<std::pair<int, std::string_view>> items) {
        for (const auto& [column, text] : items)
            at(column, text);
        end();
    }
    void text(std::string_view t) { w_.printText(t); }
    void num(double x) { w_.printNum(x); }
    void end() { w_.endLine(); }
    // A line of two blanks.
    void blank(int times = 1) {
        for (int i = 0; i < times; ++i) {
            w_.printText("  ");
            w_.endLine();
        }
    }
    std::string take() { return w_.take(); }

  private:
    rt::TextWriter w_;
};

} // namespace doreridoz
