// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's own help window: its document, and a copy of it handed to the text
// editor for printing.
#pragma once
#include "calculator/state.h"
#include "forms/window.h"

#include <QByteArray>

class QPushButton;
class QTextBrowser;

namespace calculator {

class frmHelp : public forms::FormWindow {
    Q_OBJECT
  public:
    explicit frmHelp(CalcState& state);
    void formLoad() override;
    // Shows a help document (rich text); the bytes are kept for printing.
    void showDocument(const QByteArray& rtf);

    void Command1_Click();
    void Command2_Click();

    QTextBrowser* RTB1;
    QPushButton* Command1;
    QPushButton* Command2;

  private:
    CalcState& st_;
    QByteArray bytes_;
};

} // namespace calculator
