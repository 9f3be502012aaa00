// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program works for the window it was opened from, and stays above it: the
// window manager is told so (its transient parent) from the moment it has a native window. No
// window class is left out of the walk that checks it.
#include "every_window.h"

#include <QWidget>
#include <QWindow>
#include <cxxabi.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace {

std::string typeName(const QWidget* w) {
    const char* mangled = typeid(*w).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : mangled;
}

// Every window class of the programs' sources, as the build lists them from the headers for the
// exploration ("design::frmSRS").
std::set<std::string> windowClassesInTheSources() {
    std::set<std::string> classes;
    std::ifstream list(TAVO_WINDOW_CLASSES);
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            classes.insert(line);
    return classes;
}

} // namespace

// Each window of each program, shown: its native window's transient parent is the native window
// of the window it was opened from, and a program's own first window has none. Only windows
// placed from their opener were above it: the survey graphics, the raster map window, the about
// boxes and a score of others fell behind their opener at a click on it. A window class of the
// sources that the walk leaves out fails the test: a class base of others counts as walked when
// one of them is.
TEST(EveryWindow, StaysAboveTheWindowItWasOpenedFrom) {
    std::set<std::string> walked;
    std::string problems;
    for (const every_window::ProgramWalk& program : every_window::EveryProgram) {
        program.walk([&](QWidget* w) {
            const std::string name = typeName(w);
            // A class that others derive from counts as walked when one of them is.
            for (const QMetaObject* m = w->metaObject(); m; m = m->superClass())
                walked.insert(m->className());
            QWidget* opener = every_window::openerOfVisited();
            w->show();
            const QWindow* above = w->windowHandle()->transientParent();
            if (!opener && above)
                problems += name + ": a program's own window works for another\n";
            if (opener && (!above || above != opener->window()->windowHandle()))
                problems += name + ": not above " + typeName(opener) + "\n";
            w->hide();
        });
    }
    EXPECT_TRUE(problems.empty()) << problems;

    const std::set<std::string> classes = windowClassesInTheSources();
    ASSERT_GT(classes.size(), 90u) << "no list of window classes at " TAVO_WINDOW_CLASSES;
    std::string missing;
    for (const std::string& cls : classes)
        if (!walked.count(cls))
            missing += cls + "\n";
    EXPECT_TRUE(missing.empty()) << "window classes the walk leaves out:\n" << missing;
}
