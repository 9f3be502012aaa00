// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration program started in a temporary program folder with recording services.
#pragma once
#include "common/settings.h"
#include "common/survey_file.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/frmMain2.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/data/example_profile.h"
#include "doreridoz/data/profile_files.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/processes.h"
#include "forms/testing/chartmouse.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QPointer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace doreridoz::testing {

// Plain, so that a walk over the program's windows outside a test fixture can start it too.
struct RunningProgram {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    CalState st{tp.platform};
    std::unique_ptr<frmMain2> main;

    // Starts the program; the settings file names the editor "ed" and the factor 1.
    void start(bool withSettings = true) {
        if (withSettings) {
            ASSERT_EQ(common::writeStartupInfo(dir.path(), {"ed ", dir.path().string(), 1}),
                      rt::SysError::None);
        }
        st.title = "TAVO-Doreridoz";
        st.helpCaption = "TAVO-Doreridoz:  OnLine Help Documentation";
        main = std::make_unique<frmMain2>(st);
        st.mainWindow = main.get();
        main->Form_Load();
    }
    ~RunningProgram() {
        // Windows built from the registry go first: they hold the main window.
        st.windows.closeAll();
    }

    // Profile data loaded as an import leaves it: project Farm1, the counts given (which the
    // tests may set apart from the data), and a file not yet saved.
    void loadProfile(const ProfileData& d, int sites, int depths, ProfileType type) {
        st.profile = d;
        st.ProType = type;
        st.ProLoaded = true;
        st.profileInfo.project = "Farm1";
        st.profileInfo.file = "C:\\data\\Farm1\\cores.pro";
        st.profileInfo.sites = sites;
        st.profileInfo.depths = depths;
        st.profileInfo.columns = static_cast<int>(d.columns());
        main->ShowProfileInfo();
        main->LblPsave->setText("n/a (file already exists)");
    }

    // The example VUZE profile (4 depths) loaded as a validated import; false, with the
    // failure added, when it cannot be read.
    bool loadExampleVuzeProfile() {
        const RawReadResult pro =
            readRawProfileFile(TAVO_EXAMPLES_DIR "/profile_vuze.txt", exampleVuzeFormat());
        if (!pro.ok) {
            ADD_FAILURE() << pro.message;
            return false;
        }
        loadProfile(pro.file.data, exampleVuzeFormat().sites, 4, ProfileType::Vuze);
        st.ProValidated = true;
        return true;
    }

    // Survey records loaded as a two-signal survey of this type, imported from this project
    // and file (an empty one left as a fresh program has it).
    void loadSurvey(std::vector<std::vector<double>> records, const std::string& project,
                    const std::string& file, const std::string& type = "Transect") {
        st.SvyData = std::move(records);
        st.SvyLoaded = true;
        st.surveyInfo.project = project;
        st.surveyInfo.file = file;
        st.surveyInfo.type = type;
        st.surveyInfo.signalCount = 2;
        st.surveyInfo.sites = static_cast<int>(st.SvyData.size());
        main->ShowSurveyInfo();
    }

    // The example survey (a Transect) loaded as from this project and file; false, with the
    // failure added, when it cannot be read.
    bool loadExampleSurvey(const std::string& project, const std::string& file) {
        common::SvyReadResult svy = common::readSvyFile(TAVO_EXAMPLES_DIR "/NF01data.svy");
        if (!svy.ok) {
            ADD_FAILURE() << svy.message;
            return false;
        }
        loadSurvey(std::move(svy.file.records), project, file);
        return true;
    }

    // The example VUZE profile merged with the example survey (loaded as from this project
    // and file) in the VUZE analysis window, the messages on the way cleared; null when a
    // file cannot be read or the window does not open.
    frmVUZEAnalysis* exampleVuzeMerged(const std::string& surveyProject,
                                       const std::string& surveyFile) {
        frmVUZEAnalysis* a = nullptr;
        if (loadExampleVuzeProfile() && loadExampleSurvey(surveyProject, surveyFile)) {
            main->mnuVUZE_Click();
            a = st.windows.find<frmVUZEAnalysis>();
        }
        if (a) {
            a->Check1->setChecked(true);
            a->Command4_Click();
        }
        tp.dialogs.clear();
        return a;
    }

    // A window open on the data of these kinds alone (the report viewer, opened bare), to
    // see which changes reach the windows holding them.
    QPointer<forms::FormWindow> holder(unsigned kinds) {
        frmMLRShow* w = frmMLRShow::showKind(st, *main, frmMLRShow::Kind::ProfileStats);
        if (w)
            w->holdData(kinds);
        return w;
    }
    static bool closed(const QPointer<forms::FormWindow>& w) { return !w || w->isUnloaded(); }

    // The texts of the messages shown since the last clear, each checked for the title.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> t;
        for (const auto& m : tp.dialogs.messages()) {
            t.push_back(m.text);
            EXPECT_EQ(m.title, "TAVO-Doreridoz") << m.text;
        }
        return t;
    }

    // The one message shown since the last clear, checked whole.
    void expectOnlyMessage(const std::string& text, bool beep) {
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), 1u) << "expected: " << text;
        EXPECT_EQ(msgs[0].text, text);
        EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
        EXPECT_EQ(msgs[0].buttons, forms::Buttons::OK);
        EXPECT_EQ(msgs[0].beepBefore, beep) << text;
    }

    // A window's View pressed with an editor that starts and then fails: one start on the
    // file, and the failure said with the file's path.
    struct ViewerCase {
        const char* window;
        std::function<void()> view;
        rt::Path file;
    };
    void expectViewerFailuresReported(const std::vector<ViewerCase>& cases) {
        tp.processes.failAfterStart = true;
        for (const ViewerCase& c : cases) {
            SCOPED_TRACE(c.window);
            tp.dialogs.clear();
            tp.processes.started.clear();
            c.view();
            ASSERT_EQ(tp.processes.started.size(), 1u);
            EXPECT_EQ(tp.processes.started[0].args.back(), c.file.string());
            const auto msgs = tp.dialogs.messages();
            ASSERT_EQ(msgs.size(), 1u);
            EXPECT_EQ(msgs[0].text, forms::viewerFailedText(st.textEditor, c.file));
        }
    }
};

struct Program : ::testing::Test, RunningProgram {};

using forms::testing::pixelBeside;

} // namespace doreridoz::testing
