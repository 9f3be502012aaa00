// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program as a keyboard user and a screen reader meet it: each control in
// view has a name (its label's caption, not the frame around it), Tab reaches each control that
// takes focus and each slider, and nothing hidden is exposed as on screen.
#include "every_window.h"
#include "forms/testing/accessibility.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string accessProblems(void (*walk)(const every_window::Visit&)) {
    std::string out;
    walk([&out](QWidget* w) {
        for (auto& p : forms::testing::accessProblems(w))
            out += p + "\n";
    });
    return out;
}

class Accessibility : public ::testing::TestWithParam<every_window::ProgramWalk> {};

} // namespace

TEST_P(Accessibility, Windows) {
    const std::string p = accessProblems(GetParam().walk);
    EXPECT_TRUE(p.empty()) << p;
}

INSTANTIATE_TEST_SUITE_P(, Accessibility, ::testing::ValuesIn(every_window::EveryProgram));
