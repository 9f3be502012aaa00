// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's histogram window: 50-class histograms of one or two data columns with their
// mean, standard deviation, minimum and maximum, printed together on one page. Each program
// hands it where its columns come from and how its menus read.
#pragma once
#include "common/histogram.h"
#include "common/program.h"
#include "forms/window.h"

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;

namespace forms {
class PictureBox;
}

namespace common {

struct HistColumn {
    std::vector<double> values;
    HistStats stats;
};

struct HistFormSetup {
    int dxTwips = 1000, dyTwips = 500; // from the main window's top left corner
    QString plotCaption;               // the signal histogram item
    bool scoresItem = false;           // a second item for the score histograms
    const char* helpItem = "";         // name of the help item
    QString helpCaption;
    std::string helpDoc;
    QString frameCaption;
    // The plots put their own titles over the boxes and rows, or keep the design captions.
    bool retitle = false;
    // The one or two columns of a plot, read afresh each time; scores asks for the score
    // columns.
    std::function<std::vector<HistColumn>(bool scores)> columns;
};

class frmHistForm : public forms::FormWindow {
    Q_OBJECT
  public:
    frmHistForm(ProgramContext& ctx, HistFormSetup setup, QWidget& opener);
    void formLoad() override;

    void mnuPlot_Click();
    void mnuPlot2_Click();
    void mnuPrint_Click();
    void mnuHelp_Click();
    void mnuDone_Click();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    forms::PictureBox *HG1, *HG2;
    QGroupBox* frameHG;
    std::array<QLabel*, 4> lblH1{}, lblH2{};
    QAction *mnuPlot, *mnuPlot2 = nullptr, *mnuPrint, *mnuHelp, *mnuDone;

  private:
    void plot(bool scores);
    void draw(forms::PictureBox* box, const std::array<double, HistClasses>& bars, int meanClass,
              int dark, int light);

    ProgramContext& ctx_;
    HistFormSetup setup_;
};

} // namespace common
