// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's start window: its titles fade in, then its menus start the programs, show the
// overview documents and open web pages.
#pragma once
#include "common/program.h"
#include "forms/window.h"

#include <QByteArray>

// Lays out three form windows: the splash, and a document viewer and an about box that are both
// constructed on the widget that opens them. The controls are public members, so the tests can
// read and trigger them directly. Ticks of Timer1 take the splash from its fade to the point where
// its menus open.
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace launcher {

class frm211Help : public forms::FormWindow {
    Q_OBJECT
public:
    explicit frm211Help(QWidget& opener);
    void showDocument(const QByteArray& rtf);
    void Command2_Click();
    QTextBrowser* RTB1;
    QPushButton* Command2;
};

class frm211About : public forms::FormWindow {
    Q_OBJECT
public:
    explicit frm211About(QWidget& opener);
    QLabel* LblHeading;
};

class TAVO211splash : public forms::FormWindow {
    Q_OBJECT
public:
    explicit TAVO211splash(common::ProgramContext& ctx);
    // Called after construction: StartedLauncher and the test fixture both point the context's
    // mainWindow at this window before they call it.
    void Form_Load();
    void Timer1_Timer();

    // Program items.
    void mnuVEDI_Click();
    void mnuDoreridoz_Click();
    void mnuLorvane_Click();
    void mnuQuendle_Click();
    void mnuVUZE_Click();
    void mnuInstallHF_Click();
    void mnuAbout_Click();
    // Overview documents and web pages.
    void showOverview(const char* document);
    void openPage(const char* url);

    QMenu *mnuP, *mnuProgA, *mnuProgU, *mnuI, *mnuOverview, *mnuW, *mnuC, *mnuSponsorSites;
    QAction *mnuVEDI, *mnuDoreridoz, *mnuLorvane, *mnuQuendle, *mnuVUZE, *mnuAbout,
        *mnuInstallHF, *mnuOVg, *mnuOV1, *mnuOV2, *mnuOV3, *mnuOV4, *mnuOV5, *mnuMakerSite,
        *mnuNetworkSite, *mnuSponsorSite1, *mnuSponsorSite2;
    QLabel *Label1, *Label2, *Picture1, *Picture2;
    QFrame* Line1;
    QTimer* Timer1;
    int FadePhase = 1;
    int FadeStep = 0;

private:
    void startProgram(const char* file, const char* failure);
    // Held by reference, so the context must outlive the window; StartedLauncher declares its
    // context before the splash for this order.
    common::ProgramContext& ctx_;
};

} // namespace launcher
