// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program works for the window it was opened from, and stays above it: the
// window manager is told so (its transient parent) from the moment it has a native window. No
// window class is left out of the walk that checks it.
#include "every_window.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTextStream>
#include <QWidget>
#include <QWindow>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <map>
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

// Every window class of the programs' sources, by its namespace and name, with the window class it
// derives from: every class deriving from the base window, or from one that does.
std::map<std::string, std::string> windowClassesInTheSources() {
    // A namespace opened on a line of its own (not a forward declaration inside one).
    const QRegularExpression space(R"(^namespace\s+([\w:]+)\s*\{\s*$)",
                                   QRegularExpression::MultilineOption);
    const QRegularExpression derived(R"(^class\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+))",
                                     QRegularExpression::MultilineOption);
    std::map<std::string, std::string> base; // class -> the class it derives from
    for (const char* folder :
         {"common", "design", "doreridoz", "signal", "mapper", "calculator", "launcher"}) {
        QDirIterator it(QStringLiteral(TAVO_SOURCE_DIR "/") + folder, {"*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Test fixtures hold windows of their own, which no program opens.
            if (path.contains("fixture") || path.contains("_test"))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QTextStream(&file).readAll();
            for (auto m = derived.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                QString prefix;
                for (auto n = space.globalMatch(text); n.hasNext();)
                    if (const auto ns = n.next(); ns.capturedStart() < c.capturedStart())
                        prefix = ns.captured(1) + "::";
                QString of = c.captured(2);
                if (!of.contains("::"))
                    of = prefix + of;
                base[(prefix + c.captured(1)).toStdString()] = of.toStdString();
            }
        }
    }
    std::map<std::string, std::string> windows;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [cls, of] : base)
            if (!windows.count(cls) && (of == "forms::FormWindow" || windows.count(of))) {
                windows[cls] = of;
                grew = true;
            }
    }
    return windows;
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
            walked.insert(name);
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

    const std::map<std::string, std::string> classes = windowClassesInTheSources();
    ASSERT_GT(classes.size(), 90u) << "the sources were not found at " TAVO_SOURCE_DIR;
    std::set<std::string> covered = walked;
    for (const std::string& w : walked)
        for (auto it = classes.find(w); it != classes.end(); it = classes.find(it->second))
            covered.insert(it->second);
    std::string missing;
    for (const auto& [cls, of] : classes)
        if (!covered.count(cls))
            missing += cls + "\n";
    EXPECT_TRUE(missing.empty()) << "window classes the walk leaves out:\n" << missing;
}
