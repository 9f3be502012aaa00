// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-Doreridoz: survey and profile data, and the calibration of salinity from survey signals.
#include "frmMain2.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("TAVO-Doreridoz");
    std::setlocale(LC_NUMERIC, "C");
    forms::DesktopServices desktop;
    doreridoz::CalState state(desktop.platform);
    state.title = "TAVO-Doreridoz";
    state.helpCaption = "TAVO-Doreridoz:  OnLine Help Documentation";
    doreridoz::frmMain2 main(state);
    state.mainWindow = &main;
    main.Form_Load();
    main.show();
    return app.exec();
}
