// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program, built offscreen in the fonts desktops give (9 points, Qt's own,
// to 12): no label, button or option may show its caption cut (an elided label with the whole
// text as tooltip passes), judged by the fitter's measures and again from the pixels the controls
// draw. Every message and input box is as wide as its title needs on a title bar the toolkit
// draws itself (Wayland).
#include "every_window.h"
#include "forms/qt_dialogs.h"
#include "forms/testing/modal.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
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

// On Wayland the toolkit draws a box's title bar: the title, 14 pixels high, centred, cut where
// it reaches the three buttons at the right. TAVO-VEDI's exit question, 206 pixels wide, showed
// "TAVO-VED"; on weston its title showed whole from 224 pixels on, its 74 pixels and 75 on either
// side. Every message and input box of the suite's titles is that wide, at each font size a
// desktop gives, a larger font measured as it is.
TEST(Boxes, AsWideAsTheirTitleOnATitleBarOfItsOwn) {
    tavotest::TempDir dir;
    forms::QtDialogs dialogs;
    const auto needed = [](const QString& title) {
        QFont bar = QApplication::font();
        bar.setPixelSize(14);
        return std::max(QFontMetrics(bar).horizontalAdvance(title),
                        QFontMetrics(QApplication::font()).horizontalAdvance(title)) +
               2 * 75;
    };
    for (const int points : {9, 12}) {
        const forms::testing::FontSize size(points);
        for (const char* title : {"TAVO-VEDI", "TAVO-Doreridoz", "TAVO-Lorvane", "TAVO-Quendle",
                                  "Norvik", "TAVO235", "Tavo-Lorvane Map Printing Routine"}) {
            SCOPED_TRACE(std::string(title) + " at " + std::to_string(points) + " points");
            for (const bool input : {false, true}) {
                int width = 0;
                forms::testing::whenModal([&](QWidget* box) {
                    width = box->width();
                    if (points == 9 && !input && std::string(title) == "TAVO-VEDI")
                        forms::testing::saveScreenshot(box, "exit_question", dir.path());
                    static_cast<QDialog*>(box)->reject();
                });
                if (input)
                    (void)dialogs.inputBox("Field ID?", title, "NF01");
                else
                    (void)dialogs.msgBox("Do You Really Wish to Exit?", forms::Buttons::YesNo,
                                         title);
                EXPECT_GE(width, needed(title)) << (input ? "input box" : "message box");
            }
        }
    }
}
