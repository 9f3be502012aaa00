// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-Quendle: raw sensor logger files to a clean survey text file.
#include "frmMain.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("TAVO-Quendle");
    std::setlocale(LC_NUMERIC, "C");
    forms::DesktopServices desktop;
    quendle::QuendleState state(desktop.platform);
    state.title = "TAVO-Quendle";
    state.helpCaption = "TAVO-Quendle:  OnLine Help Documentation";
    quendle::frmMain main(state);
    state.mainWindow = &main;
    main.Form_Load();
    main.show();
    return app.exec();
}
