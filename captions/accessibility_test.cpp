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

} // namespace

TEST(Accessibility, VEDIWindows) {
    const std::string p = accessProblems(every_window::everyVediWindow);
    EXPECT_TRUE(p.empty()) << p;
}

TEST(Accessibility, DoreridozWindows) {
    const std::string p = accessProblems(every_window::everyDoreridozWindow);
    EXPECT_TRUE(p.empty()) << p;
}

TEST(Accessibility, QuendleWindows) {
    const std::string p = accessProblems(every_window::everyQuendleWindow);
    EXPECT_TRUE(p.empty()) << p;
}

TEST(Accessibility, LorvaneWindows) {
    const std::string p = accessProblems(every_window::everyLorvaneWindow);
    EXPECT_TRUE(p.empty()) << p;
}

TEST(Accessibility, NorvikAndLauncherWindows) {
    const std::string p = accessProblems(every_window::everyNorvikAndLauncherWindow);
    EXPECT_TRUE(p.empty()) << p;
}
