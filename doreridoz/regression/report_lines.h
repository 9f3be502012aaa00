// SPDX-License-Identifier: GPL-3.0-or-later
// The print statements the text reports of the calibration program are built from.
#pragma once
#include "common/padwidth.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace doreridoz::regression {

// Print statements of one report: texts at columns and numbers aligned on their decimal point.
class Report {
  public:
    void at(int column, std::string_view text) {
        w_.tab(column);
        w_.printText(text);
    }
    void text(std::string_view t) { w_.printText(t); }
    // A number whose decimal point stands in column w; an undefined one prints "n/a" there.
    void num(std::optional<double> x, int w, std::string_view pattern) {
        if (!x || !std::isfinite(*x)) {
            at(common::PadWidth(std::string_view("n/a"), w), "n/a");
            return;
        }
        at(common::PadWidth(*x, w), rt::format(*x, pattern));
    }
    // A variance with its decimal point in column w; a small one would print as zeros in the
    // fixed form, so below 0.001 it takes the exponent form one column further left.
    void variance(double v, int w) {
        if (v < 0.001)
            at(common::PadWidth(v, w) - 1, rt::formatScientific(v));
        else
            num(v, w, "0.00000");
    }
    // A number item: sign blank, digits, one blank.
    void number(double x) { w_.printNum(x); }
    void end() { w_.endLine(); }
    void line(std::string_view t) {
        w_.printText(t);
        w_.endLine();
    }
    void blank(int times = 1) {
        for (int i = 0; i < times; ++i)
            line("  ");
    }
    void singleBlank() { line(" "); }
    std::string take() { return w_.take(); }
    rt::TextWriter& writer() { return w_; }

  private:
    rt::TextWriter w_;
};

} // namespace doreridoz::regression
