// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO235: the suite's launcher.
#include "launcher_start.h"

#include "forms/platform.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    forms::DesktopServices desktop;
    const launcher::StartedLauncher launcher(desktop.platform, [] { QCoreApplication::exit(0); });
    return app.exec();
}
