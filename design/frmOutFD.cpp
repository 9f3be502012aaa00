// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/survey_file.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "forms/screen_reader.h"
#include "frmMask.h"
#include "main_view.h"
#include "runtime/numtext.h"
#include "svy_export.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace design {

frmOutFD::frmOutFD(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmOutFD");
    setWindowTitle("Data File Export");
    Label2 = place(new QLabel("Creating output data file, one moment please..."), "Label2", 240,
                   240, 5400, 255);
    Label1 =
        place(new QLabel("Writing Line # XXX to output data file"), "Label1", 240, 600, 5400, 255);
    Label2->setVisible(false);
    Label1->setVisible(false);
    auto* frame = place(new QGroupBox("Confirm Program Exit"), "Frame1", 1080, 1080, 3720, 900);
    Frame1 = frame;
    Command1 = place(new QPushButton("Yes"), "Command1", 360, 360, 1200, 375, frame);
    Command2 = place(new QPushButton("No"), "Command2", 2160, 360, 1200, 375, frame);
    Frame1->setVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmOutFD::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &frmOutFD::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOutFD::Command2_Click);
    setClientSizeTwips(5880, 2220);
    // Its Yes leaves the program with the file written when it opened: once the data change
    // (another design saved beside it), that file is out of date and the window goes, so that
    // the next Exit writes the data as they are.
    holdData(kind::All);
}

void frmOutFD::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1000, 750);
    ticks = 0;
    done = false;
    Timer1->start();
}

void frmOutFD::Timer1_Timer() {
    ++ticks;
    if (ticks == 2 && !done) {
        ticks = 0;
        done = true;
        Timer1->stop();
        Label2->setVisible(true);
        MakeOutF();
    }
}

void frmOutFD::LblUpdate(int record) {
    Label1->setText(QString::fromStdString("exporting line # " + rt::displayNumber(record)));
    Label1->setVisible(true);
    forms::repaintNow(Label1);
}

bool frmOutFD::MakeOutF() {
    const std::string name = st_.header.fieldId + "data.svy";
    const rt::Path path = rt::joinPath(st_.appDir, "\\data\\" + st_.header.project + "\\" + name);
    const SurveyData& s = st_.survey;
    // The signal names as the statistics panel shows them: a one-signal survey has no second.
    const std::string text = common::svyText(makeSvyFile(s, st_.header.transect, st_.LogTrans == 1,
                                                         st_.signalStats.signal[0].name,
                                                         st_.signalStats.signal[1].name));
    if (s.NumSites >= 20)
        LblUpdate(s.NumSites - s.NumSites % 20);
    // Its questions and messages are over this window, where the step they name is.
    const forms::AskedFrom asking(this);
    const std::string back = "Choose No to return to the program and keep your designs.";
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), path, text,
                        {"TAVO-VEDI", "The survey data file has not been written. " + back});
    if (saved.error() == rt::SysError::SaveGivenUp)
        return false;
    if (!saved) {
        if (saved.failed()) {
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The survey data file could not be written:\n" +
                                     path.string() + "\n" + rt::sysErrorText(saved.error()) +
                                     ".\n" + back,
                                 forms::Buttons::OK, "TAVO-VEDI");
        }
        // The user's own No, which the box has just told, is no failure of the export.
        Label2->setText(saved.chosen() ? "The survey data file has not been written."
                                       : "The survey data file could not be written.");
        forms::showResult(Label2);
        Frame1->setVisible(true);
        forms::focusNextStep(Command2); // back to the program, as the message says
        return false;
    }
    Label2->setText(QString::fromStdString(name + " output signal data file created"));
    forms::repaintNow(Label2);
    Label1->setText(QString::fromStdString(rt::displayNumber(s.NumSites) +
                                           " lines were successfully exported"));
    forms::repaintNow(Label1);
    // What was written is heard before the question that ends the program, and stays in reach.
    for (QLabel* l : {Label2, Label1})
        forms::showResult(l);
    forms::announce(this, Label2->text() + ", " + Label1->text());
    Frame1->setVisible(true);
    forms::focusNextStep(Command1);
    return true;
}

void frmOutFD::Command1_Click() {
    close();
    st_.platform.endNow();
}

void frmOutFD::Command2_Click() {
    close();
}

} // namespace design
