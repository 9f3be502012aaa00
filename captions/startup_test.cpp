// SPDX-License-Identifier: GPL-3.0-or-later
// What every program does with the suite's settings file when it starts, one table for all.
#include "common/settings.h"
#include "design/frmMain.h"
#include "doreridoz/app/frmMain2.h"
#include "forms/testing/scripted.h"
#include "mapper/frmMain.h"
#include "signal/frmMain.h"
#include "testing/tempdir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Started {
    std::unique_ptr<forms::testing::TestPlatform> tp;
    std::shared_ptr<common::ProgramContext> state;
    std::shared_ptr<QWidget> main;
};

// A program started as its main starts it, in the current folder.
template <class State, class Main> Started start(const char* title) {
    Started s;
    s.tp = std::make_unique<forms::testing::TestPlatform>();
    auto state = std::make_shared<State>(s.tp->platform);
    state->title = title;
    auto main = std::make_shared<Main>(*state);
    state->mainWindow = main.get();
    main->Form_Load();
    s.state = state;
    s.main = main; // goes before the state: it was made after it
    return s;
}

struct ProgramStart {
    const char* title;
    Started (*start)(const char* title);
};

const ProgramStart Programs[] = {
    {"TAVO-VEDI", start<design::VediState, design::frmMain>},
    {"TAVO-Doreridoz", start<doreridoz::CalState, doreridoz::frmMain2>},
    {"TAVO-Quendle", start<quendle::QuendleState, quendle::frmMain>},
    {"TAVO-Lorvane", start<mapper::MapState, mapper::frmMain>},
};

} // namespace

// A printer factor at which no page holds the charts (too small, too large, or beyond any
// number) is told once at start-up and the default taken; the editor of the file stands.
TEST(EveryProgramStart, APrinterFactorNoPageHoldsIsToldAndTheDefaultTaken) {
    const char* codes[] = {"0", "1E+308", "1E-300", "-2"};
    for (const ProgramStart& program : Programs) {
        for (const char* code : codes) {
            SCOPED_TRACE(std::string(program.title) + ", code " + code);
            tavotest::TempDir dir;
            std::ofstream(dir / common::SettingsFileName, std::ios::binary)
                << "t\r\ned \r\nt\r\n/srv\r\nt\r\n" << code << "\r\n";
            Started s = program.start(program.title);
            const auto messages = s.tp->dialogs.messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text,
                      std::string("Warning!  The printer DPI code ") + code +
                          " in TAVO_te_fio_info.dat would not fit the charts on a printed page "
                          "(the codes of 200 to 30000000 DPI do).  The default code 2 (600 DPI) "
                          "is used instead.");
            EXPECT_EQ(messages[0].title, program.title);
            EXPECT_EQ(s.state->dpiFactor, 2);
            EXPECT_EQ(s.state->textEditor, "ed ");
            s.main.reset();
        }
    }
}
