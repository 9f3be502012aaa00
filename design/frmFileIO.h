// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: text editor, default raw-input folder and printer resolution.
// It edits the run's values at once; OK makes them permanent, Cancel undoes them.
#pragma once
#include "forms/window.h"
#include "state.h"

class QLabel;
class QPushButton;
class QComboBox;

namespace forms {
class FolderList;
class OptionButton;
class TextBox;
} // namespace forms

namespace design {

class frmFileIO : public forms::FormWindow {
    Q_OBJECT
public:
    frmFileIO(VediState& state, QWidget& opener);
    void formLoad() override;

    void txtEditor_Change();
    void cmdBrowse_Click();
    void Dir1_Change();
    void Drive1_Change();
    void opt300_Click();
    void opt600_Click();
    void opt1200_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    forms::TextBox *txtEditor, *txtIOpath;
    QPushButton *cmdBrowse, *cmdOK, *cmdCancel, *cmdHelp;
    QComboBox* Drive1;
    forms::FolderList* Dir1;
    forms::OptionButton *opt300, *opt600, *opt1200;

private:
    void chooseDpi(double factor, forms::OptionButton* chosen);
    VediState& st_;
    std::string savedEditor_, savedInputPath_;
    double savedDpi_ = 2;
};

} // namespace design
