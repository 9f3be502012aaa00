// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmPCT.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "survey_graph_view.h"
#include "survey_graphics.h"

#include <QLabel>
#include <QPushButton>

namespace design {

// Offers four ways to change the survey's coordinates: swap the axes, rotate them, or reverse x or
// y. Choosing an option reveals the Apply button, and the degree controls as well when it is the
// rotation. The scroll bar writes its value into a locked text box, and Apply reads the angle back
// from there. Apply changes the shared survey, closes the window, and then tells the rest of the
// program and the graphics window that the coordinates moved.
frmPCT::frmPCT(VediState& state, SurveyGraphView& graph, MainView& main)
    : forms::FormWindow(*graph.openerWidget()), st_(state), graph_(graph), main_(main) {
    setObjectName("frmPCT");
    setWindowTitle("Coordinate Translation Options");
    // The option captions fit between their neighbours at the small control font.
    QFont small = client()->font();
    small.setPointSize(8);
    client()->setFont(small);

    Option1 =
        place(new forms::OptionButton("Swap x and y coordinates"), "Option1", 600, 360, 2580, 285);
    Option1->setToolTip(" set x= y and y = x ");
    Option2 = place(new forms::OptionButton("Rotate axis"), "Option2", 600, 1080, 1380, 285);
    Option2->setToolTip(" rotate (x,y) axis from -180 to (+/-)180 degrees");
    Option3 = place(new forms::OptionButton("Reverse x axis"), "Option3", 3240, 360, 1740, 285);
    Option3->setToolTip(" set x = -x ");
    Option4 = place(new forms::OptionButton("Reverse y axis"), "Option4", 5040, 360, 1860, 285);
    Option4->setToolTip(" set y = -y ");

    HScroll1 = place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 2040, 1160, 4455, 255);
    HScroll1->setRange(-180, 180);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(15);
    HScroll1->setValue(0);
    HScroll1->setAccessibleName("Degrees");
    Label1 = place(new QLabel("Degrees:"), "Label1", 5040, 860, 720, 255);
    Text1 = place(new forms::TextBox, "Text1", 5760, 840, 735, 285);
    Text1->setText("0");
    // Locked so that the scroll bar is the one way for the user to set the angle; Command2_Click
    // relies on this text being a whole number from -180 to 180.
    Text1->setLocked(true);
    Text1->setAccessibleName("Degrees:");
    forms::setForeColour(Text1, QColor(forms::LightBlue));
    Text1->setToolTip(" please use horizontal scroll bar to set / change degree of rotation ");

    Command2 = place(new QPushButton("Apply Translation"), "Command2", 1440, 1680, 2295, 375);
    Command2->setToolTip(" apply translation and calculate new coordinates ");
    Command1 = place(new QPushButton("Cancel"), "Command1", 3960, 1680, 1695, 375);
    Command1->setToolTip(" exit without changing coordinates ");
    CHelp = place(new QPushButton("H"), "CHelp", 6720, 2040, 285, 285);
    CHelp->setToolTip(" OnLine Help... ");
    // Nothing is chosen yet, so there is nothing to apply; Option_Click shows these controls. The
    // casts give the list a single element type.
    for (QWidget* w : {(QWidget*)HScroll1, (QWidget*)Label1, (QWidget*)Text1, (QWidget*)Command2})
        w->setVisible(false);

    for (auto* o : {Option1, Option2, Option3, Option4})
        connect(o, &forms::OptionButton::Click, this, &frmPCT::Option_Click);
    // Both signals lead to one handler that just copies the current value, so running it twice for
    // one movement does no harm.
    connect(HScroll1, &forms::ScrollBar::Change, this, &frmPCT::HScroll1_Change);
    connect(HScroll1, &forms::ScrollBar::Scroll, this, &frmPCT::HScroll1_Change);
    connect(Command1, &QPushButton::clicked, this, &frmPCT::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPCT::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, [this] { common::ShowHelpDoc(st_, "07"); });
    setClientSizeTwips(7065, 2355);
    // A translation chosen for one survey must not be applied to the next, nor without the
    // window whose plots it was chosen on.
    holdData(kind::Survey | kind::Sites);
    closeWith(graph.openerWidget());
}

void frmPCT::formLoad() {
    placeFrom(graph_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    for (auto* o : {Option1, Option2, Option3, Option4})
        o->clear();
    HScroll1->setValue(0);
    // Set directly, so that the text is right even if the scroll bar was already at 0 and has no
    // change to report.
    Text1->setText("0");
}

// Serves all four options, so it reads every state afresh: choosing one also has to remove the
// mark from the one chosen before.
void frmPCT::Option_Click() {
    for (auto* o : {Option1, Option2, Option3, Option4})
        forms::markChosen(o, o->isChecked());
    Command2->setVisible(true);
    const bool rotate = Option2->isChecked();
    for (QWidget* w : {(QWidget*)HScroll1, (QWidget*)Label1, (QWidget*)Text1})
        w->setVisible(rotate);
}

void frmPCT::HScroll1_Change() {
    Text1->setText(QString::number(HScroll1->value()));
}

// The survey is changed only in Command2_Click, so cancelling has nothing to undo.
void frmPCT::Command1_Click() {
    close();
}

void frmPCT::Command2_Click() {
    const int degrees = static_cast<int>(rt::leadingValue(Text1->text().toStdString()));
    // The last branch also catches the case of no option checked, so the test below must stay
    // ahead of the translation, or that case would reverse the y axis.
    const Translation t = Option1->isChecked()   ? Translation::Swap
                          : Option2->isChecked() ? Translation::Rotate
                          : Option3->isChecked() ? Translation::ReverseX
                                                 : Translation::ReverseY;
    if (!(Option1->isChecked() || Option2->isChecked() || Option3->isChecked() ||
          Option4->isChecked()))
        return;
    // The angle is passed whichever option is chosen: 35 set under the rotation and followed by a
    // switch to Swap still arrives as 35, and t tells the two apart.
    translateCoordinates(st_.survey, t, degrees);
    // Members are still used after this call, so closing must not destroy the window at once.
    close();
    // The graphics window recomputes its coordinate ranges; a design search on the old
    // coordinates goes with them.
    st_.dataChanged(kind::Coordinates, this);
    graph_.CoordinatesTranslated();
}

} // namespace design
