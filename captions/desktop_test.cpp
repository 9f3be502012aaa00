// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program on a laptop's screen at a large scale factor: 1280x800 pixels
// at a scale factor of 2 (the test's desktop.x11 run sets it), under a window manager that frames
// each window. Each lies wholly on the screen, title bar and close box included, scrolling its
// controls where they do not fit. A screen reader, asking over the accessibility bus, hears each
// control by the name its window gave it.
#include "every_window.h"
#include "forms/testing/accessibility.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/x11.h"
#include "testing/tempdir.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace x11 = forms::testing::x11;

class OnALaptopScreen : public ::testing::TestWithParam<every_window::ProgramWalk> {};
class ScreenReader : public ::testing::TestWithParam<every_window::ProgramWalk> {};

// What the accessibility bus tells a screen reader of a control.
forms::testing::Told toldOverTheBus(QWidget* w) {
    namespace atspi = forms::testing::atspi;
    forms::testing::Told t;
    t.name = atspi::name(atspi::path(w));
    QStringList holders;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        holders << atspi::path(p);
    for (const QString& label : atspi::labelledBy(w)) {
        const QString caption = atspi::name(label).simplified();
        if (t.group.isEmpty())
            t.group = caption;
        if (!holders.contains(label))
            t.labels << caption;
    }
    t.value = (qobject_cast<QLineEdit*>(w) ? QString() : atspi::text(w)).simplified();
    if (t.value.isEmpty())
        t.value = atspi::value(w);
    return t;
}

} // namespace

// Each control of each window is announced as a sighted user reads it, as a screen reader reads it
// over the bus: by its label or the name its window gave it, a combo box and a bar with the value
// they show, an option with its question, a check box with its row.
TEST_P(ScreenReader, HearsEachControlByItsName) {
    if (!x11::running())
        GTEST_SKIP() << "runs on an X server: scripts/x11-session.sh";
    std::string problems;
    GetParam().walk([&](QWidget* w) {
        w->show();
        QCoreApplication::processEvents();
        for (const std::string& p : forms::testing::nameProblems(w, toldOverTheBus))
            problems += p + "\n";
        w->hide();
    });
    EXPECT_TRUE(problems.empty()) << problems;
}

INSTANTIATE_TEST_SUITE_P(, ScreenReader, ::testing::ValuesIn(every_window::EveryProgram));

// Each window lies on the screen, and the window manager was told which window it works for (its
// WM_TRANSIENT_FOR), so that it keeps the window above that one.
TEST_P(OnALaptopScreen, EveryWindowFitsTheScreenAboveItsOpener) {
    if (!x11::running())
        GTEST_SKIP() << "runs on an X server: scripts/x11-session.sh";
    tavotest::TempDir dir;
    std::string problems;
    GetParam().walk([&](QWidget* w) {
        const QRect area = w->screen()->availableGeometry();
        w->show();
        const QWidget* opener = every_window::openerOfVisited();
        if (opener &&
            !x11::waitFor([&] { return x11::transientFor(w) == x11::id(opener->window()); }))
            problems += w->objectName().toStdString() +
                        ": the window manager was not told it works for " +
                        opener->window()->objectName().toStdString() + "\n";
        // Framed by the window manager, then fitted and placed again.
        const bool fits = x11::waitFor([&] {
            return w->frameGeometry() != w->geometry() && area.contains(w->frameGeometry());
        });
        if (!fits) {
            const QRect f = w->frameGeometry();
            problems += w->objectName().toStdString() + ": " + std::to_string(f.width()) + "x" +
                        std::to_string(f.height()) + " at " + std::to_string(f.x()) + "," +
                        std::to_string(f.y()) + "\n";
        }
        // The whole screen, frames included, for a person to look at when asked for.
        if (std::getenv("TAVO_SCREENSHOT_DUMP") && QTest::qWaitForWindowExposed(w)) {
            QCoreApplication::processEvents();
            forms::testing::saveScreenshot(w->screen()->grabWindow(0).toImage(),
                                           GetParam().name + ("-" + w->objectName().toStdString()),
                                           dir.path());
        }
        w->hide();
    });
    EXPECT_TRUE(problems.empty()) << problems;
}

INSTANTIATE_TEST_SUITE_P(, OnALaptopScreen, ::testing::ValuesIn(every_window::EveryProgram));
