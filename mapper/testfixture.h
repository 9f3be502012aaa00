// SPDX-License-Identifier: GPL-3.0-or-later
// The map program started in a temporary program folder with one project, recording
// services and no settings file; helpers that import a file through the import window.
#pragma once
#include "common/survey_file.h"
#include "forms/controls.h"
#include "forms/testing/scripted.h"
#include "mapper/FrmGraph.h"
#include "mapper/frmMain.h"
#include "mapper/frmProject.h"
#include "testing/tempdir.h"

#include <QListWidget>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace mapper::testing {

struct Program : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    MapState st{tp.platform};
    std::unique_ptr<frmMain> main;

    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "data" / "proj");
        st.title = "TAVO-Lorvane";
        st.helpCaption = "TAVO-Lorvane:  OnLine Help Documentation";
        main = std::make_unique<frmMain>(st);
        st.mainWindow = main.get();
        main->Form_Load();
    }
    ~Program() override { st.windows.closeAll(); }

    std::string projectFile(const char* name, const std::string& text) {
        dir.write("data/proj/" + std::string(name), text);
        return (dir.path() / "data" / "proj" / name).string();
    }

    // Opens the import window, picks the project, the kind and the box, types the path and
    // presses OK. Returns the window (null when it closed after a successful import).
    frmProject* import(const std::string& path, bool survey = true, bool back = false) {
        main->mnuProject_Click();
        frmProject* w = st.windows.find<frmProject>();
        EXPECT_NE(w, nullptr);
        if (w->List1->count() > 0 && !w->ProjectChosen) {
            w->List1->setCurrentRow(0);
            w->List1_Click();
        }
        (survey ? w->Option1 : w->Option2)->select();
        w->Check1->setChecked(back);
        w->Text1->setText(QString::fromStdString(path));
        w->Command1_Click();
        return st.windows.find<frmProject>();
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages())
            out.push_back(m.text);
        return out;
    }
};

// The raster window opened on a grid survey: sites on a 10 by 10 grid over 0..99 (11 apart)
// with EM = x + y; the status code and score of each site come from its ID.
struct RasterProgram : Program {
    FrmGraph* g = nullptr;

    void loadGrid(const std::function<std::array<double, 2>(int id)>& codeAndScore) {
        common::SvyFile f;
        f.numSites = 100;
        f.typeLetter = "G";
        f.scaleTag = "none";
        f.labels = {"EM", "1st-PCS"};
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const int id = i * 10 + j + 1;
                const auto cs = codeAndScore(id);
                f.records.push_back(
                    {double(id), cs[0], i * 11.0, j * 11.0, i * 11.0 + j * 11.0, cs[1]});
            }
        import(projectFile("grid.svy", common::svyText(f)));
        ASSERT_EQ(st.data.RowCount, 100);
        main->mnu3D_Click();
        g = st.windows.find<FrmGraph>();
        ASSERT_NE(g, nullptr);
    }
};

} // namespace mapper::testing
