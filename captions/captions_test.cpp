// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program, built offscreen in the font at hand: no label, button or
// option may show its caption cut (an elided label with the whole text as tooltip passes),
// judged by the fitter's measures and again from the pixels the controls draw.
#include "every_window.h"
#include "forms/testing/textfit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The problems of every window the walk builds, by the fitter's measures and from the pixels
// the controls draw.
std::string cutCaptions(void (*walk)(const every_window::Visit&)) {
    std::string out;
    walk([&out](QWidget* w) {
        for (auto& p : forms::testing::unfitCaptions(w))
            out += p + "\n";
        for (auto& p : forms::testing::cutCaptionsInPixels(w))
            out += p + "\n";
    });
    return out;
}

class Captions : public ::testing::TestWithParam<every_window::ProgramWalk> {};

} // namespace

TEST_P(Captions, Windows) {
    const std::string p = cutCaptions(GetParam().walk);
    EXPECT_TRUE(p.empty()) << p;
}

INSTANTIATE_TEST_SUITE_P(, Captions, ::testing::ValuesIn(every_window::EveryProgram));
