// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmHelp.h"

#include "forms/processes.h"
#include "forms/rtfreader.h"
#include "runtime/files.h"

#include <QPushButton>
#include <QTextBrowser>

namespace calculator {

namespace {
// Shows one rich text document and keeps its raw bytes beside the rendered view, so printing hands
// over the source as it was given and not an export from the browser. The constructor fills both
// with a placeholder, showDocument swaps in a new document, and Command1_Click writes the bytes to
// a file that the text editor then opens.
constexpr const char* NoDocument =
    "No Help Documentation is currently available for this subject...";
}

frmHelp::frmHelp(CalcState& state) : st_(state) {
    setObjectName("frmHelp");
    setWindowTitle("Norvik:  OnLine Help Documentation");
    RTB1 = place(new QTextBrowser, "RTB1", 120, 120, 10230, 3840);
    RTB1->setOpenLinks(false);
    RTB1->setPlainText(NoDocument);
    // The placeholder wrapped as RTF, so printing before showDocument has succeeded writes the
    // same message that the window shows.
    bytes_ = QByteArray("{\\rtf1 ") + NoDocument + "\\par}";
    Command1 = place(new QPushButton("Print this Help File"), "Command1", 2400, 4080, 2400, 450);
    Command1->setToolTip(" use the current default text editor to print help documentation ");
    Command2 = place(new QPushButton("Finished"), "Command2", 5670, 4080, 2400, 450);
    Command2->setToolTip(" exit OnLine Help ");
    connect(Command1, &QPushButton::clicked, this, &frmHelp::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmHelp::Command2_Click);
    setClientSizeTwips(10470, 4680);
}

void frmHelp::formLoad() {
    copyBackColour(st_.mainWindow);
    if (st_.mainWindow)
        placeFrom(st_.mainWindow, 300, 300);
}

void frmHelp::showDocument(const QByteArray& rtf) {
    // A failed load leaves bytes_ alone, so printing keeps using the last document that loaded.
    if (forms::loadRtf(*RTB1->document(), rtf))
        bytes_ = rtf;
}

void frmHelp::Command1_Click() {
    const rt::Path copy = rt::joinPath(st_.appDir, "hdoc_temp.rtf");
    const rt::SysError e =
        rt::replaceFile(copy, std::string_view(bytes_.constData(), bytes_.size()));
    // Stops here when the copy was not written; otherwise the editor could open an older
    // hdoc_temp.rtf.
    if (e != rt::SysError::None) {
        st_.dialogs().msgBox(rt::sysErrorText(e));
        return;
    }
    std::string err;
    if (!forms::startEditor(st_.platform.processes, st_.textEditor, copy, &err))
        st_.dialogs().msgBox(err);
}

void frmHelp::Command2_Click() {
    close();
}

} // namespace calculator
