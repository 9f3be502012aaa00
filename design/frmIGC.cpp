// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmIGC.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "main_view.h"
#include "survey_graph_view.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace design {

// Collects the plotting options for a survey's graphs and passes them on in one step. The
// constructor builds the controls, whose handlers keep the palette, decimals and dot size in the
// three New... fields, while the check boxes and direction buttons are read directly at the end.
// formLoad then enables the transect controls if the survey has a transect and takes the current
// palette, decimals and size from the graph window. Command2_Click packs everything into a
// GraphicsChoices for that window and closes; Command1_Click closes without passing anything.
frmIGC::frmIGC(VediState& state, SurveyGraphView& graph, MainView& main)
    : forms::FormWindow(*graph.openerWidget()), st_(state), graph_(graph), main_(main) {
    setObjectName("frmIGC");
    setWindowTitle("Graphics Initialization");
    QFont small = client()->font();
    small.setPointSize(8);
    client()->setFont(small);

    // The inner handler captures the pointer c by value, since the local variable is gone by the
    // time the box is clicked.
    auto check = [this](const char* name, const char* caption, int top, const char* tip) {
        auto* c = place(new forms::CheckBox(caption), name, 240, top, 4200, 285);
        if (tip)
            c->setToolTip(tip);
        connect(c, &forms::CheckBox::Click, this, [c] { forms::markChosen(c, c->isChecked()); });
        return c;
    };
    Check1 = check("Check1", "Initialize Line (Transect) Plots", 240,
                   " allow line plots to be produced ");
    Label1 = place(new QLabel("Transect Direction:"), "Label1", 600, 600, 1800, 255);
    Option1 = place(new forms::OptionButton("North / South"), "Option1", 2400, 580, 1700, 285);
    Option1->setToolTip(" indicates north / south transect direction ");
    Option2 = place(new forms::OptionButton("East / West"), "Option2", 4200, 580, 1700, 285);
    Option2->setToolTip(" indicates east / west transect direction ");
    // These stay disabled unless formLoad finds a transect in the survey header. The casts give
    // the braced list a single element type, which the loop needs.
    for (QWidget* w : {(QWidget*)Check1, (QWidget*)Label1, (QWidget*)Option1, (QWidget*)Option2})
        w->setEnabled(false);
    // Choosing one direction clears the other, so a click on either button repaints both marks.
    for (auto* o : {Option1, Option2})
        connect(o, &forms::OptionButton::Click, this, [this] {
            forms::markChosen(Option1, Option1->isChecked());
            forms::markChosen(Option2, Option2->isChecked());
        });
    Check2 = check("Check2", "Initialize Histogram Plots", 960,
                   " allow histograms plots to be produced ");
    Check3 = check("Check3", "Initialize ColorScale Grids", 1290,
                   " allow colorscale grids to be produced ");
    Check4 = check("Check4", "Highlight all masked and outlier sites", 1620,
                   " plot masked / outlier sites as yellow points ");
    Check5 = check("Check5", "Highlight all selected sample sites", 1950,
                   " plot sample sites as light blue points ");
    // Both are ticked and then disabled, and formLoad does not enable them, so Command2_Click
    // reads histograms and colour scale as chosen.
    for (auto* c : {Check2, Check3}) {
        c->setChecked(true);
        c->setEnabled(false);
    }
    Label2 = place(new QLabel("Note:  highlighting only effects Line plots, Scatter plots, and the "
                              "Survey Grid plot."),
                   "Label2", 240, 2310, 7800, 255);

    fraCSC = place(new QGroupBox("ColorScale Grid Color Pallette Choices"), "fraCSC", 240, 2700,
                   7800, 1380);
    Label4 = place(new QLabel("low EC  to  high EC"), "Label4", 720, 300, 2400, 255, fraCSC);
    Label5 = place(new QLabel("low EC  to  high EC"), "Label5", 4620, 300, 2400, 255, fraCSC);
    // Pointers to the member pointers let the loop below fill in the four members themselves.
    forms::OptionButton** palettes[] = {&optColor1, &optColor2, &optColor3, &optGray};
    const char* paletteNames[] = {"optColor1", "optColor2", "optColor3", "optGray"};
    for (int p = 0; p < 4; ++p) {
        // Palettes 1 and 2 stand one above the other on the left, 3 and 4 on the right: p = 2
        // gives left 4020 and top 600.
        const int left = p < 2 ? 120 : 4020, top = p % 2 == 0 ? 600 : 960;
        *palettes[p] = place(new forms::OptionButton(QString::number(p + 1)), paletteNames[p], left,
                             top, 540, 285, fraCSC);
        for (int c = 0; c < 4; ++c) {
            // Names run from Text2 to Text17, while the array index starts at 0: p = 2 and c = 1
            // give Text11, kept in Swatch[9].
            const std::string name = "Text" + std::to_string(2 + 4 * p + c);
            auto* t = place(new forms::TextBox, name.c_str(), left + 600 + 660 * c, top, 600, 285,
                            fraCSC);
            t->setLocked(true);
            // The swatches only show a colour, so the sixteen of them are kept out of the Tab
            // order. The accessible name below tells a screen reader which palette and colour each
            // one is.
            t->setFocusPolicy(Qt::NoFocus);
            t->setAccessibleName(QString("Palette %1, color %2 of 4").arg(p + 1).arg(c + 1));
            Swatch[4 * p + c] = t;
        }
        forms::OptionButton* o = *palettes[p];
        // p is captured by value, so each button keeps its own number. NewPalette counts from 1,
        // whereas the index given to PaletteColour counts from 0.
        connect(o, &forms::OptionButton::Click, this, [this, p] {
            forms::OptionButton* all[] = {optColor1, optColor2, optColor3, optGray};
            for (int k = 0; k < 4; ++k)
                forms::markChosen(all[k], k == p);
            NewPalette = p + 1;
        });
    }

    Label3 = place(new QLabel("ColorScale Symbol Plotting Size"), "Label3", 240, 4200, 3000, 255);
    HScroll1 = place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 240, 4500, 2880, 255);
    HScroll1->setRange(1, 10);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(2);
    HScroll1->setValue(4);
    HScroll1->setAccessibleName("ColorScale Symbol Plotting Size");
    Text1 = place(new forms::TextBox, "Text1", 3240, 4485, 600, 285);
    Text1->setText("4");
    Text1->setLocked(true);
    Text1->setAccessibleName("Plotting size");
    Text1->setToolTip(" please use horizontal scroll bar to adjust plotting size ");
    forms::setReadOut(HScroll1, Text1);
    // One handler serves both signals, so the locked box and NewDotSize follow the bar whichever
    // of them is raised.
    auto size = [this] {
        Text1->setText(QString::number(HScroll1->value()));
        NewDotSize = HScroll1->value();
    };
    connect(HScroll1, &forms::ScrollBar::Change, this, size);
    connect(HScroll1, &forms::ScrollBar::Scroll, this, size);

    fraDP =
        place(new QGroupBox("Decimal Precision for all plots displaying X or Y Cordinates on an "
                            "Axis"),
              "fraDP", 240, 4920, 7800, 690);
    forms::OptionButton** decimals[] = {&optDP2, &optDP3, &optDP4, &optDP5};
    // The index is two less than the number of decimals: d = 3 builds optDP5 at left 5940, and
    // clicking it sets NewDecimals to 5.
    for (int d = 0; d < 4; ++d) {
        const std::string name = "optDP" + std::to_string(d + 2);
        *decimals[d] = place(new forms::OptionButton(QString::number(d + 2) + " dec places"),
                             name.c_str(), 240 + 1900 * d, 300, 1800, 285, fraDP);
        connect(*decimals[d], &forms::OptionButton::Click, this, [this, d] {
            forms::OptionButton* all[] = {optDP2, optDP3, optDP4, optDP5};
            for (int k = 0; k < 4; ++k)
                forms::markChosen(all[k], k == d);
            NewDecimals = d + 2;
        });
    }

    Command2 = place(new QPushButton("Initialize "), "Command2", 960, 5790, 2000, 375);
    Command2->setToolTip(" initialize all new plotting options indicated above ");
    Command1 = place(new QPushButton("Cancel"), "Command1", 3240, 5790, 1700, 375);
    Command1->setToolTip(" exit without initializing new plotting options ");
    CHelp = place(new QPushButton(" OnLIne Help... "), "CHelp", 5280, 5790, 2000, 375);
    connect(Command1, &QPushButton::clicked, this, &frmIGC::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmIGC::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, [this] { common::ShowHelpDoc(st_, "03"); });
    setClientSizeTwips(8280, 6360);
    // Choices made for one survey must not be applied to the next, nor without their window.
    holdData(kind::Survey);
    closeWith(graph.openerWidget());
}

void frmIGC::formLoad() {
    copyBackColour(main_.openerWidget());
    if (st_.header.transect)
        for (QWidget* w :
             {(QWidget*)Check1, (QWidget*)Label1, (QWidget*)Option1, (QWidget*)Option2})
            w->setEnabled(true);
    // The highlights come up ticked at each load, whatever was chosen before, because only
    // palette, decimals and dot size are fetched from the graph window.
    for (auto* c : {Check4, Check5}) {
        c->setChecked(true);
        forms::markChosen(c, true);
    }
    // Follows the order in which the constructor filled Swatch: k = 9 is colour 1 of palette 2,
    // both counted from 0.
    for (int k = 0; k < 16; ++k)
        forms::setBackColour(Swatch[k], QColor(graph_.PaletteColour(k / 4, k % 4)));
    // Disabled boxes cannot be clicked, so the user cannot trigger their Click handler and the
    // mark is set here.
    for (auto* c : {Check2, Check3})
        forms::markChosen(c, true);
    int palette = 1, decimals = 2, dotSize = 4;
    graph_.RetrieveCCDDP(palette, decimals, dotSize);
    HScroll1->setValue(dotSize);
    Text1->setText(QString::number(dotSize));
    // The box and the field are set directly because a size of 4 equals the value the bar already
    // has, and setting it again brings no change to react to.
    NewDotSize = dotSize;
    NewPalette = palette;
    NewDecimals = decimals;
    forms::OptionButton* palettes[] = {optColor1, optColor2, optColor3, optGray};
    forms::OptionButton* places[] = {optDP2, optDP3, optDP4, optDP5};
    // Clamping keeps the index inside the four entries: a palette of 0 selects optColor1, and 7
    // decimals select optDP5.
    palettes[std::clamp(palette, 1, 4) - 1]->select();
    places[std::clamp(decimals, 2, 5) - 2]->select();
}

// There is nothing to undo, since the choices have been held only in this window.
void frmIGC::Command1_Click() {
    close();
}

void frmIGC::Command2_Click() {
    const bool lines = Check1->isChecked();
    // A direction is required only when line plots are ticked. The return comes before anything is
    // passed on, so the window stays open with the user's choices intact.
    if (lines && !Option1->isChecked() && !Option2->isChecked()) {
        st_.dialogs().msgBox(
            "Please select the Transect Direction before attempting to initialize Line Plots!",
            forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    GraphicsChoices c;
    c.lines = lines;
    // False means east / west only when lines is true. With line plots off it may just as well
    // mean that neither direction was picked.
    c.northSouth = Option1->isChecked();
    c.histograms = Check2->isChecked();
    c.colourScale = Check3->isChecked();
    c.palette = NewPalette;
    c.decimals = NewDecimals;
    c.dotSize = NewDotSize;
    c.highlightMasked = Check4->isChecked();
    c.highlightSamples = Check5->isChecked();
    graph_.ApplyGraphicsChoices(c);
    close();
}

} // namespace design
