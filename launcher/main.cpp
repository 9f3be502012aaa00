// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO235: the suite's launcher.
#include "TAVO211splash.h"
#include "forms/lifetime.h"
#include "forms/window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const forms::LastWindowRule lastWindow([] { QCoreApplication::exit(0); });
    QApplication::setApplicationDisplayName("TAVO235");
    forms::DesktopServices desktop;
    common::ProgramContext ctx(desktop.platform);
    ctx.title = "TAVO Software Suite";
    launcher::TAVO211splash splash(ctx);
    ctx.mainWindow = &splash;
    splash.Form_Load();
    splash.show();
    splash.centreOnScreen();
    return app.exec();
}
