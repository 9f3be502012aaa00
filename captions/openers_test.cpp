// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program works for the window it was opened from, and stays above it: the
// window manager is told so (its transient parent) from the moment it has a native window. The
// walk that checks it takes every class of the suite's one list of window classes, and no other.
#include "every_window.h"
#include "window_classes.h"

#include <QWidget>
#include <QWindow>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <iterator>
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

} // namespace

// Each window of each program, shown: its native window's transient parent is the native window
// of the window it was opened from, and a program's own first window has none. Only windows
// placed from their opener were above it: the survey graphics, the raster map window, the about
// boxes and a score of others fell behind their opener at a click on it. A window class of the
// sources that the walk leaves out fails the test: a class base of others counts as walked when
// one of them is. A window the walk builds whose class is not in the list fails too: the list
// missed a declaration, and no run of the exploration need ever enter that window.
TEST(EveryWindow, StaysAboveTheWindowItWasOpenedFrom) {
    const std::set<std::string> classes(std::begin(window_classes::all),
                                        std::end(window_classes::all));
    std::set<std::string> walked;
    std::string problems, unlisted;
    for (const every_window::ProgramWalk& program : every_window::EveryProgram) {
        program.walk([&](QWidget* w) {
            const std::string name = typeName(w);
            if (!classes.count(name))
                unlisted += name + "\n";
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
    EXPECT_TRUE(unlisted.empty()) << "windows of classes the list leaves out:\n" << unlisted;

    std::string missing;
    for (const std::string& cls : classes)
        if (!walked.count(cls))
            missing += cls + "\n";
    EXPECT_TRUE(missing.empty()) << "window classes the walk leaves out:\n" << missing;
}
