// SPDX-License-Identifier: GPL-3.0-or-later
// The report viewer: shows one temporary text report in the text editor and saves a copy of
// it under a name the user picks. The report kind follows the main window's ViewMode and,
// for the regression reports, the hub's ShowMode, read at each click.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/regression_reports.h"
#include "doreridoz/app/state.h"

#include <QString>

class QGroupBox;
class QPushButton;

namespace forms {
class OptionButton;
}

namespace doreridoz {

class MainView;

class frmMLRShow : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMLRShow(CalState& state, MainView& main, RegressionReports* hub = nullptr);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void CHelp_Click();

    // The name chosen with Specify Output File Name; empty until one is chosen.
    const rt::Path& outFileName() const { return OutFileName; }

    QGroupBox* Frame1;
    forms::OptionButton *Option1, *Option2;
    QPushButton *Command1, *Command2, *Command4, *Command5, *CHelp;

  private:
    enum class Kind { ProfileStats, Correlation, Regression, Residuals, Predictions, None };
    Kind kind() const;
    rt::Path projectFolder() const;
    rt::Path reportFile(Kind k) const;
    // The file handling warning, with the system's reason on a line of its own when there is one.
    void warnFileHandling(rt::SysError cause = rt::SysError::None);
    bool reportExists(const rt::Path& p);

    CalState& st_;
    MainView& main_;
    RegressionReports* hub_;
    rt::Path OutFileName;
    // Set when this opening's report could not be written: whatever file is left from an
    // earlier opening belongs to another estimation and is neither shown nor copied.
    bool reportFailed_ = false;
};

} // namespace doreridoz
