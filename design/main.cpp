// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-VEDI: survey validation and response-surface sample design.
#include "frmMain.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("TAVO-VEDI");
    std::setlocale(LC_NUMERIC, "C");
    forms::DesktopServices desktop;
    design::VediState state(desktop.platform);
    state.title = "TAVO-VEDI";
    state.helpCaption = "TAVO-VEDI OnLine Help";
    design::frmMain main(state);
    state.mainWindow = &main;
    main.Form_Load();
    main.show();
    return app.exec();
}
