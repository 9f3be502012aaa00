// SPDX-License-Identifier: GPL-3.0-or-later
// The regression hub opened on a merged calibration of n sites and d depths (Grid survey),
// for the tests of the windows that follow the merge.
#pragma once
#include "doreridoz/app/applications/frmSaltTol.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/app/testfixture.h"
#include "forms/controls.h"

#include <QPushButton>

#include <cmath>

namespace doreridoz::testing {

// Plain, so that a walk over the windows outside a test fixture can open it too.
struct MergedCalibration : RunningProgram {
    frmMLR1* hub = nullptr;

    void startInProjects() {
        dir.write("data/Farm1/notes.txt", "notes");
        dir.write("data/Field1/notes.txt", "notes");
        start();
    }

    // Site i (from 0): X 100 + 10 i, Y (37 i) mod 23, z1 0.3 i + sin i, z2 cos 1.7 i; the ECe
    // of depth j (from 0, at 15 + 30 j cm) 5 + 0.8 z1 (1 + j) + 0.4 sin(3 i + j).
    static double z1(int i) { return 0.3 * i + std::sin(i); }
    static double z2(int i) { return std::cos(1.7 * i); }
    static double ece(int i, int j) {
        return 5 + 0.8 * z1(i) * (1 + j) + 0.4 * std::sin(3 * i + j);
    }

    // Loads the data, opens the hub, merges ECe (logged or not) and accepts the merge.
    void openMerged(int n, int d, int signalCount = 2, bool logged = false) {
        ProfileData p;
        p.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP"};
        p.ProUnits = {"#", "cm", "dS/m", "%"};
        st.SvyData.clear();
        for (int i = 0; i < n; ++i) {
            const double id = 10 + i, x = 100 + 10 * i, y = (37 * i) % 23;
            if (signalCount == 2)
                st.SvyData.push_back({id, 1, x, y, 5, 6, z1(i), z2(i)});
            else
                st.SvyData.push_back({id, 1, x, y, 5, z1(i)});
            for (int j = 0; j < d; ++j)
                p.ProData.push_back({id, 15.0 + 30 * j, ece(i, j), 40});
        }
        loadProfile(p, n, d, ProfileType::Vuze);
        st.ProValidated = true;
        st.SvyLoaded = true;
        st.surveyInfo.project = "Field1";
        st.surveyInfo.type = "Grid";
        st.surveyInfo.signalCount = signalCount;
        st.surveyInfo.sites = n;
        st.surveyInfo.transform = "none";
        main->ShowSurveyInfo();
        main->mnuSMLR_Click();
        hub = st.windows.find<frmMLR1>();
        ASSERT_NE(hub, nullptr);
        hub->mnusubSelect_Click();
        frmMLRMerge* m = st.windows.find<frmMLRMerge>();
        ASSERT_NE(m, nullptr);
        m->Check1->setChecked(logged);
        m->Command1_Click();
        ASSERT_TRUE(m->Command4->isVisibleTo(m));
        m->Command4_Click();
        ASSERT_TRUE(st.regression.usable());
        tp.dialogs.clear();
    }

    // Identifies standard model k (3: b0 + b1(z1) + b2(z2)) on the merge and opens the
    // estimation on it, with the depth averages fitted or without; null when a step fails.
    frmMLREst* identify(int standard, bool bulk = true) {
        hub->mnusubID_Click();
        frmMLRPara* p = st.windows.find<frmMLRPara>();
        if (!p) {
            ADD_FAILURE() << "no identification window";
            return nullptr;
        }
        p->Option1[standard]->select();
        p->Command3_Click();
        hub->mnusubEst_Click();
        frmMLREst* e = st.windows.find<frmMLREst>();
        if (!e) {
            ADD_FAILURE() << "no estimation window";
            return nullptr;
        }
        e->Check1->setChecked(bulk);
        return e;
    }

    // Identifies standard model k and estimates it.
    void estimate(int standard, bool bulk = true) {
        frmMLREst* e = identify(standard, bulk);
        ASSERT_NE(e, nullptr);
        e->Command2_Click();
        tp.dialogs.clear();
    }

    // Runs the field summary statistics with their defaults and closes their window.
    void fieldSummary() {
        hub->mnusubCalcDR_Click();
        frmMLRFSS* f = st.windows.find<frmMLRFSS>();
        ASSERT_NE(f, nullptr);
        f->Command2_Click();
        ASSERT_EQ(hub->LblSumC[3]->text(), "YES");
        f->Command1_Click();
        tp.dialogs.clear();
    }

    // A run of the yield-loss conversion with one crop; the window.
    frmYieldLoss* yieldLossRun() {
        hub->mnusubConvertEC->trigger();
        auto* w = st.windows.find<frmYieldLoss>();
        if (!w)
            return nullptr;
        w->Combo1->setListIndex(1);
        w->cmdCrop_Click(0);
        if (auto* crop = st.windows.find<frmSaltTol>()) {
            crop->Combo1->setListIndex(1);
            crop->Command2_Click();
        }
        tp.dialogs.clear();
        w->cmdCalculate_Click();
        return w;
    }

    static bool shown(const QWidget* w, const QWidget* in) { return w->isVisibleTo(in); }
};

struct MergedHub : ::testing::Test, MergedCalibration {
    void SetUp() override { startInProjects(); }
};

} // namespace doreridoz::testing
