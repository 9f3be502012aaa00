// SPDX-License-Identifier: GPL-3.0-or-later
// The design program's main window: its menus open the program's windows step by step, and
// its status panels show what the steps taken in those windows recorded in the state.
#pragma once
#include "forms/window.h"
#include "main_view.h"
#include "state.h"

#include <QStringList>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;

namespace common {
class TitleBanner;
}

namespace design {

class frmMain : public forms::FormWindow, public MainView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    explicit frmMain(VediState& state);

    void Form_Load();
    bool formUnload() override;
    void Timer1_Timer();

    void mnuProject_Click();
    void mnuIGSF_Click();
    void mnuITSF_Click();
    void mnuVPOF_Click();
    void mnuExit_Click();
    void mnuSG_Click();
    void mnuStats_Click();
    void mnuSigD_Click();
    void mnuSigV_Click();
    void mnuSRS_Click();
    void mnuMask_Click();
    void mnuSHowMap_Click();
    void mnuAbout_Click();
    void mnuEIC_Click();
    void mnuMH1_Click();
    void mnuMH2_Click();
    void mnuMH3_Click();

    // The project and survey frames show what the state records (SurveyHeader, the survey's
    // signal count, the transformation).
    void ShowProjectInfo() override;
    void ShowSurveyInfo() override;
    // The signal statistics panel, recomputed into the state after every change of the
    // signal data and shown.
    void ComputeSignalStats() override;
    void ShowSignalStats();
    // The decorrelation, validation and design panels as the state records them.
    void ShowDecorrelationInfo() override;
    void ShowValidationInfo() override;
    void ShowDesignInfo() override;
    void EnableEntries(std::initializer_list<Entry> entries, bool enabled) override;
    void AnnounceSurvey() override;
    void AnnounceDecorrelation() override;
    void AnnounceValidation() override;

    common::TitleBanner* banner() const { return banner_; }

    // Menus.
    QMenu *mnuFile, *mnuImport, *mnuG, *mnuA, *mnuD, *mnuHelp, *mnuMHelp;
    QAction *mnuProject, *mnuIGSF, *mnuITSF, *mnuVPOF, *mnuExit, *mnuSG, *mnuStats, *mnuSigD,
        *mnuSigV, *mnuSRS, *mnuMask, *mnuSHowMap, *mnuAbout, *mnuEIC, *mnuMH1, *mnuMH2, *mnuMH3;

    // Title lines of the banner.
    QLabel *Label20, *Label22, *Label23;

    // Project status panel.
    QGroupBox* PSFrame;
    QLabel *Label1, *Label2, *Label2b, *Label3, *Label4, *Label5, *Label6, *Label7;
    QLabel *LblFD, *LblPS, *LblID, *LblIF, *LblFT, *LblSS, *LblSC, *LblST;

    // Signal statistics panel.
    QGroupBox* BSSFrame;
    QLabel *Label13, *Label14, *Label15, *Label16, *Label17, *Label18;
    QLabel *LblNm1, *LblNm2, *LblSz1, *LblSz2, *LblMu1, *LblMu2, *LblStd1, *LblStd2, *LblMn1,
        *LblMn2, *LblMx1, *LblMx2, *LblCorr;

    // Decorrelation statistics panel.
    QGroupBox* DCFrame;
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13b;
    QLabel *Lblmstd, *Lblostd, *Lblmstdcnt, *Lblostdcnt, *LblDcnt, *LblVcnt;

    // Edge buffering / transition analysis panel.
    QGroupBox* TFrame;
    QLabel *LblEB, *Label21;

    // Sample site designs panel.
    QGroupBox* SDFrame;
    QLabel *Label19, *Label24, *Label25;
    QLabel* LblDsgn[5];  // Label27 .. Label31: "1" .. "5"
    QLabel* LblSSn[5];   // Lblss1n .. Lblss5n
    QLabel* LblSSoc[5];  // Lblssoc1 .. Lblssoc5
    QLabel *Lblssmdc, *Lblssmd, *Lblssmdn;

private:
    void buildMenus();
    void buildPanels();
    QStringList statusRows() const;
    QStringList signalRows() const;
    QStringList decorrelationRows() const;
    QStringList validationRows() const;
    void openImport(bool transect);
    VediState& st_;
    common::TitleBanner* banner_;
};

} // namespace design
