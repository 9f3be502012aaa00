// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the stratum of the survey that the next design search draws its sites from, and
// the results of the automatic design selection over strata and design factors.
#pragma once
#include "auto_select.h"
#include "forms/window.h"
#include "state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class FlexGrid;
class OptionButton;
} // namespace forms

namespace design {

class SrsView;

class frmParse : public forms::FormWindow {
    Q_OBJECT
public:
    frmParse(VediState& state, SrsView& srs);
    void formLoad() override;
    void Option_Click(int k);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    QLabel *Label1, *Label2;
    QGroupBox* Frame1;
    forms::OptionButton* Option[9];
    QPushButton *Command1, *Command2, *Command3;
    int OfferedStrata = 1;
    int ChosenStratum = 0;

private:
    VediState& st_;
    SrsView& srs_;
};

class frmSRSOpt : public forms::FormWindow {
    Q_OBJECT
public:
    frmSRSOpt(VediState& state, QWidget* opener, const AutoGrid& grid, int strata, bool limited);
    void formLoad() override;
    void mnuSRSOpinfo_Click();
    void mnuSRSOReturn_Click();

    forms::FlexGrid* FGopt;
    QLabel *Label1, *lblBest, *lblAccpt;
    QGroupBox *Frame1, *Frame2;
    QMenu *mnuP, *mnuR;
    QAction *mnuSRSOpinfo, *mnuSRSOReturn;

private:
    VediState& st_;
    QWidget* opener_;
    AutoGrid grid_;
    int strata_;
    bool limited_;
};

} // namespace design
