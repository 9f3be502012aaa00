// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration program's main window: its labels show which survey and profile files
// are loaded, as the program state records them; every menu entry checks that the data it
// needs are there before it opens its window.
#pragma once
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/state.h"
#include "forms/window.h"

#include <QLabel>
#include <QString>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;

namespace common {
class TitleBanner;
struct SiteMapSites;
} // namespace common

namespace doreridoz {

// A value label that shows a long text (a path, a project name) shortened in the middle when
// it does not fit; text() always holds the whole of it, and the tip shows it.
class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

  private:
    bool elided() const;
};

class frmMain2 : public forms::FormWindow, public MainView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    explicit frmMain2(CalState& state);

    void Form_Load();
    // Asks before the program ends; true keeps it running.
    bool formUnload() override;
    void InitFrame1();
    void InitFrame3();

    void mnuISurvey_Click();
    void mnuIProfile_Click();
    void mnuValidatePro_Click();
    void mnuCSDStats_Click();
    void mnuCSDCorr_Click();
    void mnuSLCStats_Click();
    void mnuSigMapShow_Click();
    void mnusigHistShow_Click();
    void mnuChangeSDScale_Click();
    void mnuProDS_Click();
    void mnuProDelete_Click();
    void mnuProCompress_Click();
    void mnuVP_Click();
    void mnuExit_Click();
    void mnuProSM_Click();
    void mnuSCA_Click();
    void mnuVUZE_Click();
    void mnuSMLR_Click();
    void mnuGuess_Click();
    void mnuAbout_Click();
    void mnusetDTE_Click();
    void mnuDPI300_Click();
    void mnuDPI600_Click();
    void mnuDPI1200_Click();
    void mnuH1_Click();
    void mnuH2_Click();
    void mnuH3_Click();
    void Command1_Click();

    // The sites of the loaded survey for the sample site map, site numbers and design codes
    // rounded to whole numbers; false (after its message) when the survey type is neither
    // Grid nor Transect or a record holds no usable site number, code or coordinates.
    bool LoadSiteMapSites(common::SiteMapSites& sites);

    void ShowSurveyInfo() override;
    void ShowProfileInfo() override;
    void ShowSurveyPanel(bool loaded) override;
    void ShowProfilePanel(ProfilePanel panel) override;
    // In dark blue "<modified>" once the data in memory differ from any file, ">> saved <<"
    // once written; in light blue for a file read as saved, in red for a raw import.
    void ShowProfileSaveStatus() override;
    // Writes the per-depth profile statistics report basics.tmp into the profile's project
    // folder; false (with a message) when it cannot be written.
    bool CrunchStats();

    common::TitleBanner* banner() const { return banner_; }

    QMenu *mnuFIle, *mnuImport, *mnuReviewSig, *mnuRMPD, *mnuMC, *mnuStoc, *mnuDet, *mnuH, *mnuEIC,
        *mnuRPDPI, *mnuHelp;
    QAction *mnuISurvey, *mnuIProfile, *mnuValidatePro, *mnuCSDStats, *mnuCSDCorr, *mnuSLCStats,
        *mnuSigMapShow, *mnusigHistShow, *mnuChangeSDScale, *mnuProDS, *mnuProDelete,
        *mnuProCompress, *mnuVP, *mnuExit, *mnuProSM, *mnuSCA, *mnuVUZE, *mnuSMLR, *mnuGuess,
        *mnuAbout, *mnusetDTE, *mnuDPI300, *mnuDPI600, *mnuDPI1200, *mnuH1, *mnuH2, *mnuH3;

    // Title lines of the banner.
    QLabel *Label1, *Label2, *Label3;

    // Input files.
    QGroupBox* Frame1;
    QLabel *Label4, *Label5, *Label7, *Label8, *Label9;
    QLabel *LblSP, *LblSPF, *Label20, *LblPP, *LblPPF, *LblPsave;

    // Survey file details.
    QGroupBox* Frame2;
    QLabel *LblSFID, *LblSFT, *LblStrans, *LblSSS, *LblSSC, *LblSSL;

    // Profile file details.
    QGroupBox* Frame3;
    QLabel *LblPSS, *LblPSD, *LblPDC;
    QPushButton* Command1;

  private:
    // Opens a window on the loaded survey, or raises it; one newly built holds the survey's
    // counts and columns (it reads the signal values afresh), so a new survey closes it.
    template <class W> void showSurveyWindow(const std::function<W*()>& make);
    void buildMenus();
    void buildFrames();
    void refuse(const std::string& text);
    bool surveyLoaded(const char* refusal);
    bool profileLoaded(const char* refusal);
    CalState& st_;
    common::TitleBanner* banner_;
};

template <class W> void frmMain2::showSurveyWindow(const std::function<W*()>& make) {
    st_.windows.show<W>([&make] {
        W* w = make();
        w->holdData(SurveySites);
        return w;
    });
}

} // namespace doreridoz
