// SPDX-License-Identifier: GPL-3.0-or-later
// The field positions of a fixed-column import: the first lines of the chosen file under a
// column ruler, and the first and last column of each field. Its OK starts the read.
#pragma once
#include "forms/window.h"
#include "state.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class TextBox;
} // namespace forms

namespace quendle {

class MainView;

// The ruler lines and the previewed records in a fixed-pitch font on a white field.
class PreviewArea : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewArea(QWidget* parent = nullptr);
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QStringList lines_;
};

class frmIniDisplay : public forms::FormWindow {
    Q_OBJECT
  public:
    frmIniDisplay(QuendleState& state, MainView& main);
    void formLoad() override;

    void Check1_Click();
    void Check2_Click();
    void Text1_Change(int index);
    void Text2_Change(int index);
    void Text3_Change(int index);
    void Text4_Change(int index);
    void Text5_Change(int index);
    void Command1_Click();
    void Command2_Click();
    void cmdHelp_Click();

    // Tens and units digits of columns 1 to 99.
    static const char* const RulerTens;
    static const char* const RulerUnits;

    // The layout chosen here; it becomes the store's with the OK, not before, so that a
    // cancelled import leaves the loaded sites described as they were.
    bool HasSiteNum = false;
    bool HasEM2 = false;

    PreviewArea* Preview;
    QGroupBox* Frame1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    forms::CheckBox *Check1, *Check2;
    // Index 0 the start box, 1 the end box.
    forms::TextBox *Text1[2], *Text2[2], *Text3[2], *Text4[2], *Text5[2];
    QPushButton *Command1, *Command2, *cmdHelp;

  private:
    void ShowFocus();
    void refuseTyping(forms::TextBox* box);
    QuendleState& st_;
    MainView& main_;
    int longestLine_ = 0; // characters of the longest previewed line
};

} // namespace quendle
