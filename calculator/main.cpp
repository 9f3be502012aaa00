// SPDX-License-Identifier: GPL-3.0-or-later
// Norvik: single conductivity readings turned into soil salinity with the VUZE model.
#include "calculator/frmEccupmth.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Norvik");
    std::setlocale(LC_NUMERIC, "C");
    forms::DesktopServices desktop;
    calculator::CalcState state(desktop.platform);
    state.title = "Norvik";
    state.helpCaption = "Norvik:  OnLine Help Documentation";
    calculator::frmEccupmth main(state);
    state.mainWindow = &main;
    main.Form_Load();
    main.show();
    return app.exec();
}
