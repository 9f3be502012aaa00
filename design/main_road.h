// SPDX-License-Identifier: GPL-3.0-or-later
// For tests: the design program's main road as the examples' README walks it. A program folder
// with the settings file and project "north"; the survey imported as field "NF01" (transect,
// site IDs, two signals, log-transformed), decorrelated, validated with outliers masked, one
// standard design searched and kept, and the survey data file written on the way out. The
// project folder then holds NF01info.txt, the design's NF01rsd1.txt, NF01gps1.txt and
// NF01xrs1.asc, and NF01data.svy.
#pragma once
#include "common/settings.h"
#include "design/frmMask.h"
#include "design/frmProject.h"
#include "design/frmSRS.h"
#include "design/frmSigDecorr.h"
#include "design/frmSigVal.h"
#include "design/frmStructure.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/testing/scripted.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace design::testing {

inline const char* const MainRoadProject = "north";
inline const char* const MainRoadFid = "NF01";

// The road's steps, each on the main window `main` of st; check HasFatalFailure() after each.
// The project "north" (the first of data/) and the field "NF01" set through the project window.
inline void setRoadProject(VediState& st, frmMain& main) {
    main.mnuProject_Click();
    auto* p = st.windows.find<frmProject>();
    ASSERT_NE(p, nullptr);
    p->List1->setCurrentRow(0);
    p->List1_Click();
    for (QChar k : QString(MainRoadFid)) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(k));
        QApplication::sendEvent(p->Text3, &e);
    }
    ASSERT_FALSE(p->Command1->isHidden());
    p->Command1_Click();
}

// The survey imported and decorrelated.
inline void importRoadSurvey(VediState& st, forms::testing::TestPlatform& tp, frmMain& main,
                             const std::string& surveyFile) {
    main.mnuITSF_Click();
    auto* imp = st.windows.find<frmStructure>();
    ASSERT_NE(imp, nullptr);
    imp->Check1->click();
    imp->Check2->click();
    imp->Option1->click();
    imp->Text3->setText(QString::fromStdString(surveyFile));
    imp->Command1_Click();
    ASSERT_GT(st.survey.NumSites, 0) << tp.dialogs.last().text;
    main.mnuSigD_Click();
    st.windows.find<frmSigDecorr>()->Command1_Click();
    ASSERT_EQ(st.DecorrDone, 1);
}

// The validation with every outlier masked; the window it leaves open where its save failed.
inline frmSigVal* validateRoad(VediState& st, frmMain& main) {
    main.mnuSigV_Click();
    auto* val = st.windows.find<frmSigVal>();
    if (!val) {
        ADD_FAILURE() << "no validation window";
        return nullptr;
    }
    val->Option2->click();
    val->Command2_Click();
    return st.windows.find<frmSigVal>();
}

// The standard design searched; its save is the caller's (Command4, then Command3 to finish).
inline frmSRS* searchRoadDesign(VediState& st, frmMain& main) {
    main.mnuSRS_Click();
    auto* srs = st.windows.find<frmSRS>();
    if (!srs) {
        ADD_FAILURE() << "no design window";
        return nullptr;
    }
    EXPECT_TRUE(srs->Option2->isChecked()) << "the standard design";
    srs->Command2_Click();
    return srs;
}

// Exit: the window that writes the survey data file, its file written.
inline frmOutFD* exitRoad(VediState& st, frmMain& main) {
    main.mnuExit_Click();
    auto* out = st.windows.find<frmOutFD>();
    if (!out) {
        ADD_FAILURE() << "no survey data file window";
        return nullptr;
    }
    out->Timer1_Timer();
    out->Timer1_Timer();
    return out;
}

// Walks the road in programFolder (the current directory) on surveyFile. Check
// HasFatalFailure() after it: a step that fails stops the road.
inline void walkMainRoad(VediState& st, forms::testing::TestPlatform& tp,
                         const std::filesystem::path& programFolder,
                         const std::string& surveyFile) {
    ASSERT_EQ(common::writeStartupInfo(programFolder, {"ed ", programFolder.string(), 2}),
              rt::SysError::None);
    std::filesystem::create_directories(programFolder / "data" / MainRoadProject);
    frmMain main(st);
    st.mainWindow = &main;
    // The windows hold the main window: they go first, also when a step fails.
    struct CloseWindows {
        VediState& st;
        ~CloseWindows() {
            st.windows.closeAll();
            st.mainWindow = nullptr;
        }
    } closeWindows{st};
    main.Form_Load();

    setRoadProject(st, main);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    importRoadSurvey(st, tp, main, surveyFile);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    validateRoad(st, main);
    ASSERT_TRUE(main.mnuSRS->isEnabled()) << tp.dialogs.last().text;
    frmSRS* srs = searchRoadDesign(st, main);
    ASSERT_NE(srs, nullptr);
    srs->Command4_Click();
    ASSERT_EQ(st.NumDesigns, 1) << tp.dialogs.last().text;
    srs->Command3_Click();
    ASSERT_NE(exitRoad(st, main), nullptr);
}

} // namespace design::testing
