// SPDX-License-Identifier: GPL-3.0-or-later
// The VUZE correlation analysis window: builds the VUZE data from the loaded profile when it
// opens, merges the profile sites with the survey, runs the correlation analysis and writes
// its report, views and saves the report, and on leaving may add the model conductivity to
// the profile data as a "Calc ECa" column. The optimisation and options windows read its
// data and hand model parameters back through its public procedures.
#pragma once
#include "doreridoz/vuze/vuze_report.h"
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
} // namespace forms

namespace doreridoz {

class MainView;

class frmVUZEAnalysis : public forms::FormWindow {
    Q_OBJECT
  public:
    frmVUZEAnalysis(CalState& state, MainView& main);
    void formLoad() override;

    void Check1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void cmdOpt_Click();
    void mnuSpecMP_Click();
    void Option1_Click();
    void Option2_Click();
    void mnuVUZEWhat_Click();
    void mnusubVUZEModel_Click();
    void mnusubVUZEWindow_Click();
    void mnuPDCAsumrep_Click();
    void mnusubVUZEGraphs_Click();

    // For the optimisation window: per profile site its z1 score, its bulk-average ECe, SP,
    // water content and bulk density (SV[0..3]) and its site ID (PM[0]). The caller sizes
    // z and every row of SV and PM to Ns; PM[1..3] are left as they are.
    void LoadOptMats(std::vector<double>& z, std::array<std::vector<double>, 4>& SV,
                     std::array<std::vector<double>, 4>& PM, int Ns, int nd) const;
    // Adopt optimised, or user-chosen, partition parameters and re-evaluate the model.
    void SetOptParas(double b0, double b1, int MT);
    void SpecifyOptParas(double b0, double b1, bool MType, int MT);

    // The report and the merge log: in the profile's project folder.
    rt::Path projectFolder() const;
    rt::Path reportFile() const;
    rt::Path logFile() const;

    // Public variables.
    int d_rr = 0;
    int d_cc = 0;
    rt::Path q_file_save;
    bool q_sigz1 = false;
    VuzeModelChoice model; // optB0, optB1, MdlOpt, SpecNonEq, MdlType
    bool PrintSecIII = false;

    QMenu *mnuP, *mnuVUZEHelp;
    QAction *mnuSpecMP, *mnuVUZEWhat, *mnusubVUZEModel, *mnusubVUZEWindow, *mnuPDCAsumrep,
        *mnusubVUZEGraphs;
    QGroupBox *frmOpt, *Frame2, *Frame1, *Frame3;
    QPushButton* cmdOpt;
    forms::CheckBox* Check1;
    QLabel* Label1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7,
        *Command8, *Command9;
    forms::OptionButton *Option1, *Option2;


  private:
    // The analysis ran on the current model: the exit button says "Finished".
    bool finished_ = false;
    // The optimisation button was on offer when the analysis ran.
    bool optOffered_ = false;
    void message(const std::string& text, bool beep);
    // Takes the model and evaluates it; an analysis of another model is taken down.
    void adoptModel(const VuzeModelChoice& m);
    void takeDownAnalysis();

    CalState& st_;
    MainView& main_;
    // The counts the VUZE data were built with.
    int n_ = 0;
    int d_ = 0;
    // The log of this window's merge, written again whenever it is viewed: other windows
    // write their own reports under the same name.
    std::string log_;
};

} // namespace doreridoz
