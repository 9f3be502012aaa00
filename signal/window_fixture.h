// SPDX-License-Identifier: GPL-3.0-or-later
// The signal program started in a temporary program folder with recording services, and a
// small logger file written at fixed columns.
#pragma once
#include "common/settings.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/scripted.h"
#include "signal/frmDataControl.h"
#include "signal/frmIniDisplay.h"
#include "signal/frmMain.h"
#include "signal/frmOutput.h"
#include "testing/tempdir.h"

#include <QGroupBox>
#include <QMenu>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace quendle::testing {

// Field columns of the fixture records: site 1-4, X 6-13, Y 15-22, EM1 24-29, EM2 31-36.
inline std::string record(const std::string& site, const std::string& x, const std::string& y,
                          const std::string& em1, const std::string& em2) {
    auto pad = [](std::string s, std::size_t w) {
        s.resize(w, ' ');
        return s;
    };
    std::string line = pad(site, 5) + pad(x, 9) + pad(y, 9) + pad(em1, 7) + em2;
    return line;
}

// A header, three good records, a one-character line, a bad X, a reading below the
// default cut-off and one more good record.
inline std::string loggerFixture() {
    return record("SITE", "X", "Y", "EMV", "EMH") + "\r\n" +
           record("1", "100.0", "200.0", "45.2", "30.1") + "\r\n" +
           record("2", "105.0", "200.0", "46.0", "31.0") + "\r\n" +
           record("3", "110.0", "200.0", "47.5", "32.2") + "\r\n" + "x\r\n" +
           record("4", "11O.0", "210.0", "48.0", "33.0") + "\r\n" +
           record("5", "115.0", "210.0", "-20.0", "33.0") + "\r\n" +
           record("6", "120.0", "210.0", "49.0", "34.0") + "\r\n";
}

// Switchable entries as the user sees them: on (true) or off.
inline std::map<std::string, bool> menuStates(const frmMain& w) {
    std::map<std::string, bool> out;
    for (QAction* a : w.dataMenus())
        out[a->objectName().toStdString()] = a->isEnabled();
    out["mnuEL"] = w.mnuEL->isEnabled();
    return out;
}

// A window holding every kind of store data that counts the changes it hears of.
class ChangeCounter : public forms::FormWindow {
    Q_OBJECT
  public:
    explicit ChangeCounter(int& count) : forms::FormWindow(forms::programWindow), count_(count) {
        holdData(kind::All);
    }
    void heldDataChanged(unsigned) override { ++count_; }

  private:
    int& count_;
};

inline std::map<std::string, bool> allData(bool on, bool el) {
    std::map<std::string, bool> m;
    for (const char* n : {"mnuSave", "mnuSigCorr", "mnuHist", "mnuClear", "mnuData", "mnuInvokeIDE",
                          "mnuIDEW", "mnuDistance", "mnuGrid", "mnuStat", "mnuRow", "mnuAdjust"})
        m[n] = on;
    m["mnuEL"] = el;
    return m;
}

struct Program : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    QuendleState st{tp.platform};
    std::unique_ptr<frmMain> main;

    // Starts the program; the settings file names the editor "ed" and the factor 1.
    void start(bool withSettings = true) {
        if (withSettings) {
            ASSERT_EQ(common::writeStartupInfo(dir.path(), {"ed ", dir.path().string(), 1}),
                      rt::SysError::None);
        }
        st.title = "TAVO-Quendle";
        st.helpCaption = "TAVO-Quendle:  OnLine Help Documentation";
        main = std::make_unique<frmMain>(st);
        st.mainWindow = main.get();
        main->Form_Load();
    }
    ~Program() override { st.windows.closeAll(); }

    // Counts in n every change of the store that the windows hear of.
    void countChanges(int& n) {
        st.windows.load<ChangeCounter>([&n] { return new ChangeCounter(n); });
    }

    // Reads a file with the given layout straight through Import2, options as the options
    // window leaves them by default (cut-off -10, true distance, row distance 10).
    void importFile(const std::string& name, const std::string& bytes, bool siteNum = true,
                    bool em2 = true) {
        dir.write(name, bytes);
        SignalStore& s = st.store;
        s.InputFile = (dir / name).string();
        s.EMCutoff = -10;
        s.MinRowDist = 10;
        s.MinLineLength = 1;
        s.chooseDistance(DistanceKind::True);
        s.HasSiteNum = siteNum;
        s.HasEM2 = em2;
        s.Site = {1, 4};
        s.X = {6, 13};
        s.Y = {15, 22};
        s.EM1 = {24, 29};
        s.EM2 = {31, 36};
        main->Import2();
    }

    // The options window opened from the menu, its row distance typed, its OK pressed with
    // the given answer of the file dialog: the position window when the file could be shown.
    frmIniDisplay* openPositions(const rt::Path& file, const QString& distance = "10") {
        main->mnuOpen_Click();
        frmDataControl* dc = st.windows.find<frmDataControl>();
        EXPECT_NE(dc, nullptr);
        if (!dc)
            return nullptr;
        dc->Text2->setText(distance);
        tp.dialogs.answerFile(file);
        dc->Command1_Click();
        return st.windows.find<frmIniDisplay>();
    }
};

} // namespace quendle::testing
