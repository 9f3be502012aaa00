// SPDX-License-Identifier: GPL-3.0-or-later
// The data editing window: pages through the loaded profile data one row at a time to
// correct its values, and corrects the column labels and units. Every confirmed change goes
// straight into the program's profile data; saving is left to the summary window.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <QString>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

class frmDataEdit : public forms::FormWindow {
    Q_OBJECT
  public:
    frmDataEdit(CalState& state, MainView& main, QWidget& opener);
    void formLoad() override;

    void Edit1();
    void Check1_Click();
    void Check2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Text1_Change(int index);
    void Text2_Change();
    void CHelp_Click();

    int currentRow() const { return CurRow; }
    int rowCount() const { return NumRows; }

    forms::CheckBox *Check1, *Check2;
    QGroupBox *Frame1, *Frame2;
    std::array<QLabel*, 12> Label1{}, Label3{};
    std::array<forms::TextBox*, 12> Text1{}, Text3{}, Text4{};
    QLabel *Label2, *Label4, *Label5, *Label6, *Label7, *Label8;
    forms::TextBox* Text2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *CHelp;

  private:
    // Writes the shown row's boxes back into the profile data.
    void storeRow();
    // A confirmed change went into the profile data.
    void edited();
    void showRowNumber();
    void setValueCaption(int i);
    void setFinishedCaption();
    // The cell (current row, column i), or nullptr where the data end.
    double* cell(int row, int column);

    CalState& st_;
    MainView& main_;
    int CurRow = 1;  // 1-based
    int NumCols = 0; // at most 12
    int NumSites = 0;
    int NumDepths = 0;
    int NumRows = 0;
    // What Edit1 put in each value box: a box left as shown keeps the cell's full value.
    std::array<QString, 12> shownText_;
    bool clearingJump_ = false;
};

} // namespace doreridoz
