// SPDX-License-Identifier: GPL-3.0-or-later
// The response-surface design window: sample size and advanced options, the search drawn on
// a map of the field, and saving or rejecting its design.
#pragma once
#include "auto_select.h"
#include "forms/window.h"
#include "srs_search.h"
#include "srs_view.h"
#include "state.h"

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class PictureBox;
class ScrollBar;
class TextBox;
} // namespace forms

namespace design {

class MainView;

class frmSRS : public forms::FormWindow, public SrsView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    frmSRS(VediState& state, MainView& main);
    void formLoad() override;
    // The close box releases pending candidates just as Cancel does.
    bool formUnload() override;
    void heldDataChanged(unsigned kinds) override;

    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void HScroll1_Change();
    void Option_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

    // The sample size of the option chosen, as LblSS shows it.
    int sampleSize() const { return sampleSize_; }
    // Rebuilds DesignLevels from the sample size and the design factor.
    void InitDLevels();
    // The level table of the sample size and design factor chosen now.
    DesignLevelTable chosenLevels() const;
    // An open level listing shows the settings as they are now.
    void relistLevels();
    void InitGridMap();
    void InitPossSP(int count);
    void UpdateSSDInfo(int k, int n);
    void SetParseValues(int strata, int stratum) override;
    void ParsingSwitchedOff() override;
    // Marks design k's sites and writes its three files; false (nothing marked) on failure.
    bool SaveSamInfo(int k, int n);
    void clearMap();

    void runAutoSelection(bool limited);
    void ReduceGridSize(int m);
    void RecoverGridSites();
    void setSupportSites(bool on);

    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    forms::PictureBox* PictGW;
    QGroupBox *Frame1, *Frame2;
    forms::OptionButton *Option1, *Option2, *Option3;
    forms::CheckBox *Check1, *Check2, *Check3;
    QLabel* Label1;
    forms::TextBox* Text1;
    forms::ScrollBar* HScroll1;
    QLabel *LblSC, *LblSS, *LblDN, *LblMS;
    QMenu *mnuSRSNewOptions, *mnuSRSAutoPic, *mnuSRSReduce, *mnuSSopt, *mnuSRSH;
    QAction *mnuSRSAutoLimited, *mnuSRSAutoFull, *mnuSRSr50, *mnuSRSr67, *mnuSRSr75, *mnuSRSr80,
        *mnuSRSRecover, *mnuSSinclude, *mnuSSexclude, *mnuSRSH1, *mnuSRSH2, *mnuSRSH3;

    DesignLevelTable DesignLevels;
    CandidateTable CandidateSites;
    int ParseStrata = 1, ParseStratum = 0;
    bool SupportSitesOn = true;
    double FinalOptCriteria = 0;
    int FinalLoopCount = 0;
    std::string SurveySizeText;
    double MapXRange[2] = {0, 0}, MapYRange[2] = {0, 0};
    AutoGrid AutoOptGrid;
    int AutoStrataCount = 0;
    bool AutoFullRun = false, AutoLimitedRun = false;

private:
    int sizeOption() const;
    // The search settings the controls and the stratification give now.
    SearchOptions chosenOptions() const;
    void plotSite(double x, double y, int colour, int width);
    void plotSlot(int level, int slot, int colour, int width);
    SearchObserver drawingObserver(int levels);
    void setUpState();
    void UpdateStatus(const std::string& message);
    VediState& st_;
    MainView& main_;
    int sampleSize_ = 0;
    // The settings of the search whose design waits for Save or Generate New Design; none in
    // set-up. The design is saved with these, whatever another window set since.
    std::optional<SearchOptions> waiting_;
};

// The current design levels, listed for the user.
class frmDList : public forms::FormWindow {
    Q_OBJECT
public:
    frmDList(VediState& state, frmSRS& srs);
    void formLoad() override;
    // Lists the design window's settings and levels as they are now.
    void list();
    void mnuPrint_Click();
    void mnuDone_Click();
    const QString& listing() const { return text_; }

    forms::PictureBox* Picture;
    QMenu *mnuP, *mnuE;
    QAction *mnuPrint, *mnuDone;

private:
    VediState& st_;
    frmSRS& srs_;
    QString text_;
};

} // namespace design
