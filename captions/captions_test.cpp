// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program, built offscreen in the fonts desktops give (9 points, Qt's own,
// to 12): no label, button or option may show its caption cut (an elided label with the whole
// text as tooltip passes), judged by the fitter's measures and again from the pixels the controls
// draw.
#include "every_window.h"
#include "forms/testing/textfit.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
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

using AtSize = std::tuple<every_window::ProgramWalk, int>;
class Captions : public ::testing::TestWithParam<AtSize> {};

} // namespace

TEST_P(Captions, Windows) {
    const auto& [program, points] = GetParam();
    const forms::testing::FontSize size(points);
    const std::string p = cutCaptions(program.walk);
    EXPECT_TRUE(p.empty()) << p;
}

INSTANTIATE_TEST_SUITE_P(, Captions,
                         ::testing::Combine(::testing::ValuesIn(every_window::EveryProgram),
                                            ::testing::Values(9, 10, 11, 12)),
                         [](const ::testing::TestParamInfo<AtSize>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "pt";
                         });
