// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmHistForm.h"

#include "chartoutput.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/picturebox.h"
#include "forms/printer.h"
#include "helpwindow.h"
#include "runtime/numtext.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>

namespace common {

namespace {

// Draws histograms of one or two data columns into picture boxes, fills a table of their
// statistics and prints both blocks on one page. A plot request takes its columns from the
// callback in setup_, writes the table, has DetermineHGD and MeanClass class the columns, and
// draws once these have succeeded. The labels and pictures then hold the result, and printing
// reads them back instead of computing anew. formLoad hides them until a first plot succeeds,
// while the menus work from the start.
QString twoDecimals(double v) {
    return QString::fromStdString(rt::format(v, "0.00"));
}

} // namespace

// The setup argument is moved from in the initialiser list, so the body has to read setup_
// instead.
frmHistForm::frmHistForm(ProgramContext& ctx, HistFormSetup setup, QWidget& opener)
    : forms::FormWindow(opener), ctx_(ctx), setup_(std::move(setup)) {
    setObjectName("frmHistForm");
    setWindowTitle("Signal Histogram Plot(s)");

    Label1 = place(new QLabel("Signal Data: Ec1 Histogram"), "Label1", 480, 360, 3372, 252);
    HG1 = place(new forms::PictureBox, "HG1", 480, 720, 3372, 3372);
    Label2 = place(new QLabel("Signal Data: Ec2 Histogram"), "Label2", 4320, 360, 3372, 252);
    HG2 = place(new forms::PictureBox, "HG2", 4320, 720, 3372, 3372);
    for (forms::PictureBox* box : {HG1, HG2}) {
        // A unit square with y growing downwards, the form in which DetermineHGD gives its bar
        // tops: y = 1 is the bottom edge, and a smaller y makes a taller bar.
        box->setScale(0, 0, 1, 1);
        // The picture is kept at the box's size from the start: a box still hidden is drawn
        // into and printed all the same.
        QResizeEvent sized(box->size(), QSize());
        QCoreApplication::sendEvent(box, &sized);
    }

    frameHG = place(new QGroupBox(setup_.frameCaption), "frameHG", 960, 4320, 6252, 1332);
    const char* heads[] = {"Mean", "Std.Dev", "Minimum", "Maximum"};
    const char* headNames[] = {"Label5", "Label6", "Label7", "Label8"};
    QLabel** headLabels[] = {&Label5, &Label6, &Label7, &Label8};
    for (int k = 0; k < 4; ++k) {
        *headLabels[k] =
            place(new QLabel(heads[k]), headNames[k], 1560 + 1080 * k, 300, 1020, 252, frameHG);
        // The index is the table column: 0 mean, 1 standard deviation, 2 minimum, 3 maximum. plot
        // fills the labels in this order and mnuPrint_Click picks 2 and 3, so the three must
        // change together. The last column starts at 1560 + 3 * 1080 = 4800 and ends at 5820,
        // within the frame's width of 6252.
        lblH1[static_cast<std::size_t>(k)] =
            place(new QLabel, "lblH1", 1560 + 1080 * k, 600, 1020, 252, frameHG);
        lblH2[static_cast<std::size_t>(k)] =
            place(new QLabel, "lblH2", 1560 + 1080 * k, 840, 1020, 252, frameHG);
    }
    Label3 = place(new QLabel("Ec1 Data:"), "Label3", 120, 600, 1380, 252, frameHG);
    Label4 = place(new QLabel("Ec2 Data:"), "Label4", 120, 840, 1380, 252, frameHG);

    QMenu* mnuP = addMenu("mnuP", "Plot");
    mnuPlot = addItem(mnuP, "mnuPlot", setup_.plotCaption);
    // Without a scores item mnuPlot2 keeps the null of its declaration, which the test before its
    // connect relies on.
    if (setup_.scoresItem)
        mnuPlot2 = addItem(mnuP, "mnuPlot2", "Plot PC histogram(s)");
    QMenu* mnuO = addMenu("mnuO", "Output");
    mnuPrint = addItem(mnuO, "mnuPrint", "Print histogram(s)");
    QMenu* mnuH = addMenu("mnusubH", "Help");
    mnuHelp = addItem(mnuH, setup_.helpItem, setup_.helpCaption);
    QMenu* mnuE = addMenu("mnuE", "Exit");
    mnuDone = addItem(mnuE, "mnuDone", "Return to main menu");

    connect(mnuPlot, &QAction::triggered, this, &frmHistForm::mnuPlot_Click);
    if (mnuPlot2)
        connect(mnuPlot2, &QAction::triggered, this, &frmHistForm::mnuPlot2_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmHistForm::mnuPrint_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmHistForm::mnuHelp_Click);
    connect(mnuDone, &QAction::triggered, this, &frmHistForm::mnuDone_Click);
}

void frmHistForm::formLoad() {
    setClientSizeTwips(8172, 5892);
    if (ctx_.mainWindow)
        placeFrom(ctx_.mainWindow, setup_.dxTwips, setup_.dyTwips);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, HG1, HG2, frameHG})
        w->setVisible(false);
}

void frmHistForm::mnuPlot_Click() {
    plot(false);
}

void frmHistForm::mnuPlot2_Click() {
    plot(true);
}

// Replaces the picture in a box with one column's bars. The caller passes tops that were classed
// without error.
void frmHistForm::draw(forms::PictureBox* box, const std::array<double, HistClasses>& bars,
                       int meanClass, int dark, int light) {
    box->cls();
    box->setDrawWidth(4);
    // A bar is a zero-width box, drawn as a line of the draw width from the bottom edge.
    for (int i = 1; i <= HistClasses; ++i) {
        // Dividing by 51 instead of 50 keeps the outer bars off the side edges: the first stands
        // at 1/51, the last at 50/51.
        const double x = i / 51.0;
        // With meanClass 20, bars 1 to 19 are dark and 20 to 50 light; with 0 or 1 no bar is dark.
        box->setForeColour(forms::qbColor(i < meanClass ? dark : light));
        box->line(x, 1, x, bars[static_cast<std::size_t>(i - 1)]);
    }
    box->refreshNow();
}

// Runs a whole plot request, for the score columns if scores is set and for the signal columns
// otherwise. Failures end in stop, either through a message from the classing or through an
// exception, which also covers one thrown by the columns callback.
void frmHistForm::plot(bool scores) {
    forms::WaitCursor busy(*this);
    const auto stop = [&](const std::string& why) {
        // The normal cursor has to be back before the message boxes, which wait for the user.
        busy.restore();
        ctx_.dialogs().msgBox("Unexpected error: request terminated.", forms::Buttons::OK,
                              ctx_.title);
        ctx_.dialogs().msgBox(why, forms::Buttons::OK, ctx_.title);
    };
    try {
        const std::vector<HistColumn> cols = setup_.columns(scores);
        // No columns means nothing to plot: the request ends without a message and the window
        // stays as it was.
        if (cols.empty())
            return;
        // The first column belongs to HG1 and the second to HG2; further ones would be ignored.
        const bool two = cols.size() > 1;
        // The table first, as the statistics are known before any class is counted.
        for (std::size_t k = 0; k < 4; ++k) {
            const HistStats& s1 = cols[0].stats;
            const double v1[] = {s1.mean, s1.sd, s1.min, s1.max};
            lblH1[k]->setText(twoDecimals(v1[k]));
            if (two) {
                const HistStats& s2 = cols[1].stats;
                const double v2[] = {s2.mean, s2.sd, s2.min, s2.max};
                lblH2[k]->setText(twoDecimals(v2[k]));
            } else {
                lblH2[k]->setText("n/a");
            }
        }
        // Both columns are classed before anything is drawn: a plot that cannot go on shows
        // nothing new.
        const HistogramBars bins1 = DetermineHGD(cols[0].values, cols[0].stats);
        const HistogramClass mean1 = MeanClass(cols[0].stats);
        // With one column these two keep their defaults, so their outcome is looked at only when
        // two is set.
        HistogramBars bins2;
        HistogramClass mean2;
        if (two) {
            bins2 = DetermineHGD(cols[1].values, cols[1].stats);
            mean2 = MeanClass(cols[1].stats);
        }
        // Gives the reason a column cannot be drawn, the bars' message before the mean's, or an
        // empty string when both are ok.
        const auto failure = [](const HistogramBars& b, const HistogramClass& m) {
            return !b.ok ? b.message : !m.ok ? m.message : std::string();
        };
        std::string why = failure(bins1, mean1);
        if (why.empty() && two)
            why = failure(bins2, mean2);
        if (!why.empty())
            return stop(why);

        if (setup_.retitle)
            Label1->setText(scores ? "PC1 Histogram (Z1)" : "S1 Signal Histogram");
        Label1->setVisible(true);
        HG1->setVisible(true);
        draw(HG1, bins1.tops, mean1.value, 1, 9);
        if (two) {
            if (setup_.retitle)
                Label2->setText(scores ? "PC2 Histogram (Z2)" : "S2 Signal Histogram");
            Label2->setVisible(true);
            HG2->setVisible(true);
            draw(HG2, bins2.tops, mean2.value, 2, 10);
        }
        // Both row headings are set even for a single column, as the second row is still shown,
        // filled with "n/a".
        if (setup_.retitle) {
            Label3->setText(scores ? "PC1 Stats" : "S1 Stats");
            Label4->setText(scores ? "PC2 Stats" : "S2 Stats");
        }
        frameHG->setVisible(true);
    } catch (const std::exception& e) {
        // Only the unforeseen (memory) ends up here.
        stop(e.what());
    }
}

void frmHistForm::mnuPrint_Click() {
    const double w = ctx_.platform.printer.pageWidthTwips();
    forms::PrintPage page;
    page.setFont(12, true);
    // Both blocks always: a hidden box prints the picture and texts it holds.
    page.text(500, 200, Label1->text().toStdString());
    // The picture spans 500 to 500 + w / 2, with the minimum under its left edge and the maximum
    // starting 500 twips before its right edge. For w = 12000 it ends at 6500 and the maximum
    // starts at 6000.
    page.image(HG1->image(), QRectF(500, 500, w / 2, 4000));
    page.text(500, 4600, lblH1[2]->text().toStdString());
    page.text(w / 2, 4600, lblH1[3]->text().toStdString());
    // The second block repeats the first 5000 twips further down: 200 becomes 5200, 500 becomes
    // 5500 and 4600 becomes 9600.
    page.text(500, 5200, Label2->text().toStdString());
    page.image(HG2->image(), QRectF(500, 5500, w / 2, 4000));
    page.text(500, 9600, lblH2[2]->text().toStdString());
    page.text(w / 2, 9600, lblH2[3]->text().toStdString());
    PrintComposedPage(ctx_, *this, page, "histogram");
}

void frmHistForm::mnuHelp_Click() {
    ShowHelpDoc(ctx_, setup_.helpDoc);
}

void frmHistForm::mnuDone_Click() {
    close();
}

} // namespace common
