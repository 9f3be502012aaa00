// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmDataControl.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "main_view.h"
#include "runtime/convert.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace quendle {

// Gathers the options of an import and hands them to the shared store. The constructor places the
// controls and connects their handlers, then formLoad copies the opener's colour and selects the
// first distance mode. A distance mode reaches the store at the click, while the two numbers and
// the two check boxes wait for OK. Cancel therefore only closes the window, and a mode already
// clicked stays in the store.
frmDataControl::frmDataControl(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmDataControl");
    setWindowTitle("Import a Trimble Sensor File");
    auto label = [this](const char* name, const QString& text, int l, int t, int w) {
        return place(new QLabel(text), name, l, t, w, 285);
    };
    Label1 = label("Label1", "Please adjust default data record control values as necessary:", 240,
                   180, 6600);
    Label2 = label("Label2", "Minimum EMv and/or EMh signal value:", 480, 600, 3600);
    Text1 = place(new forms::TextBox, "Text1", 4200, 570, 1200, 315);
    Text1->setAccessibleName(Label2->text());
    Label3 = label("Label3", "Min distance between adjacent rows:", 480, 1020, 3600);
    Text2 = place(new forms::TextBox, "Text2", 4200, 990, 1200, 315);
    Text2->setAccessibleName(Label3->text());

    Label5 = label("Label5", "Calculate distance between survey sites using:", 240, 1500, 6600);
    // The option buttons are placed relative to this frame: Option2 at top 315 sits at 1800 + 315
    // = 2115 in the window.
    auto* modes = place(new QGroupBox, "FrameMode", 480, 1800, 6000, 960);
    modes->setFlat(true);
    modes->setStyleSheet("QGroupBox { border: 0; }");
    Option1 = place(new forms::OptionButton("True Distance"), "Option1", 0, 0, 5400, 285, modes);
    Option2 = place(new forms::OptionButton("X Distance  (works best for N-S runs)"), "Option2", 0,
                    315, 5400, 285, modes);
    Option3 = place(new forms::OptionButton("Y Distance  (works best for E-W runs)"), "Option3", 0,
                    630, 5400, 285, modes);

    Check1 = place(new forms::CheckBox("Negate sign of EM-38 signal data:"), "Check1", 240, 2940,
                   6000, 285);
    // Right-to-left layout puts the box after its caption instead of before it.
    Check1->setLayoutDirection(Qt::RightToLeft);
    Check2 = place(new forms::CheckBox("Change scale from 1000 mS/m to 100 mS/m:"), "Check2", 240,
                   3300, 6000, 285);
    Check2->setLayoutDirection(Qt::RightToLeft);

    Command1 = place(new QPushButton("OK"), "Command1", 1680, 3840, 1200, 420);
    // As the default button, OK also answers Enter typed in a text box.
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command2 = place(new QPushButton("Cancel"), "Command2", 3120, 3840, 1200, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6240, 3840, 420, 420);

    connect(Option1, &forms::OptionButton::Click, this, &frmDataControl::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmDataControl::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmDataControl::Option3_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmDataControl::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmDataControl::Check2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDataControl::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataControl::Command2_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDataControl::cmdHelp_Click);

    // Text2 starts empty, so OK is refused until a distance is typed.
    Text1->setText("-10");
    setClientSizeTwips(6960, 4440);
}

void frmDataControl::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1200, 1200);
    // The store takes true distance as soon as the window opens.
    Option1->select();
}

// Marks all three options on each call so that the previous choice loses its colour. Choosing Y
// after True, for example, leaves only Option3 marked.
void frmDataControl::chooseMode(DistanceKind kind) {
    st_.store.chooseDistance(kind);
    forms::markChosen(Option1, kind == DistanceKind::True);
    forms::markChosen(Option2, kind == DistanceKind::X);
    forms::markChosen(Option3, kind == DistanceKind::Y);
}

void frmDataControl::Option1_Click() {
    chooseMode(DistanceKind::True);
}
void frmDataControl::Option2_Click() {
    chooseMode(DistanceKind::X);
}
void frmDataControl::Option3_Click() {
    chooseMode(DistanceKind::Y);
}

// Only the colour changes here; the tick itself is read when OK is pressed.
void frmDataControl::Check1_Click() {
    forms::markChosen(Check1, Check1->isChecked());
}
void frmDataControl::Check2_Click() {
    forms::markChosen(Check2, Check2->isChecked());
}

void frmDataControl::Command1_Click() {
    SignalStore& s = st_.store;
    const std::string cutoff = Text1->text().toStdString();
    const std::string distance = Text2->text().toStdString();
    // Empty text, "abc" and the overflowing "1e999" all come back without a value.
    const std::optional<double> cut = rt::parseNumber(cutoff);
    const std::optional<double> dist = rt::parseNumber(distance);
    // The options are taken before they are checked and stay when a check fails.
    s.EMCutoff = cut.value_or(0);
    s.MinRowDist = dist.value_or(0);
    // No control sets this one; even a refused OK puts it back to 1.
    s.MinLineLength = 1;
    s.NegateEM = Check1->isChecked();
    s.RescaleEM = Check2->isChecked();
    // This test must precede the range check: an unreadable distance was stored as 0 and would
    // otherwise be reported as not being > 0.
    if (!cut || !dist) {
        st_.dialogs().msgBox("Non-numeric EM-cutoff or Minimum distance Input");
        return;
    }
    // Written as a negation so that a NaN would be refused too. A distance of -5 stops here, with
    // -5 already in the store.
    if (!(s.MinRowDist > 0)) {
        st_.dialogs().msgBox("Error: Minimum distance must be > 0");
        return;
    }
    // The options window goes away before the file choice appears; Import takes no arguments, as
    // the options are already in the store.
    close();
    main_.Import();
}

void frmDataControl::Command2_Click() {
    close();
}

void frmDataControl::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "104");
}

} // namespace quendle
