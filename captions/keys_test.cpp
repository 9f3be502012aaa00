// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program as a keyboard user works it: F10 and a lone Alt open its menu bar,
// a window that offers OK beside Cancel takes Enter as OK, and Enter typed in a frame presses
// that frame's own step only.
#include "every_window.h"
#include "forms/screen_reader.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Keys : public ::testing::TestWithParam<every_window::ProgramWalk> {};

std::string nameOf(const QWidget* w) {
    return w->objectName().toStdString();
}

// The first menu of the window's menu bar that can open.
QMenu* firstMenu(QWidget* w) {
    auto* main = qobject_cast<QMainWindow*>(w);
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar)
        return nullptr;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && a->menu())
            return a->menu();
    return nullptr;
}

// The frame (group box) whose buttons Enter typed in `control` looks at: the innermost one
// around it that holds buttons.
QGroupBox* frameOf(const QWidget* control) {
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->findChildren<QPushButton*>().isEmpty())
            return g;
    return nullptr;
}

// A control of `frame` that a user types in or chooses with: not a button, not a caption.
bool typedIn(const QWidget* c, const QGroupBox* frame) {
    return !qobject_cast<const QPushButton*>(c) && !qobject_cast<const QLabel*>(c) &&
           !qobject_cast<const QGroupBox*>(c) && (c->focusPolicy() & Qt::TabFocus) &&
           !c->focusProxy() && frameOf(c) == frame;
}

// What Enter typed in a frame of a window presses, as the window is built and with each of the
// frame's buttons standing alone.
struct FrameRow {
    std::string window, frame, built, alone;
    bool operator==(const FrameRow&) const = default;
};

std::string toText(const FrameRow& r) {
    return r.window + " " + r.frame + ": built " + r.built + ", alone " + r.alone;
}

// Enter typed in a control of each frame that holds buttons: its first control a user types in
// or chooses with, else (a frame that only shows) one of its labels shown as a result, as the
// windows show what a step found.
class EnterInFrames {
  public:
    std::vector<FrameRow> rows(QWidget* w) {
        // The buttons only count their presses: what they would start is not the question.
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
            QObject::disconnect(b, &QPushButton::pressed, nullptr, nullptr);
            QObject::disconnect(b, &QPushButton::released, nullptr, nullptr);
            QObject::connect(b, &QPushButton::clicked, [this, b] { ++presses_[b]; });
        }
        std::vector<FrameRow> rows;
        w->show();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (QWidget* control = controlOf(g))
                rows.push_back(row(w, g, control));
        w->hide();
        return rows;
    }

  private:
    static QWidget* controlOf(QGroupBox* g) {
        if (g->findChildren<QPushButton*>().isEmpty())
            return nullptr;
        for (QWidget* c : g->findChildren<QWidget*>())
            if (typedIn(c, g))
                return c;
        for (QLabel* l : g->findChildren<QLabel*>())
            if (frameOf(l) == g) {
                forms::showResult(l);
                return l;
            }
        return nullptr;
    }

    FrameRow row(QWidget* w, QGroupBox* g, QWidget* control) {
        FrameRow r{nameOf(w), nameOf(g), "-", ""};
        if (control->isVisible() && control->isEnabled())
            r.built = enterIn(control);
        // Each button alone (the others hidden, as the windows hide a step not yet reached or
        // taken away), the frame and its other controls shown and usable; all put back after.
        std::vector<std::tuple<QWidget*, bool, bool>> kept;
        for (QWidget* c = g; c != w; c = c->parentWidget())
            kept.emplace_back(c, c->isHidden(), c->isEnabled());
        for (QWidget* c : g->findChildren<QWidget*>())
            kept.emplace_back(c, c->isHidden(), c->isEnabled());
        for (auto& [c, hidden, enabled] : kept)
            if (!qobject_cast<QPushButton*>(c)) {
                c->setVisible(true);
                c->setEnabled(true);
            }
        const QList<QPushButton*> buttons = g->findChildren<QPushButton*>();
        for (QPushButton* alone : buttons) {
            for (QPushButton* b : buttons) {
                b->setVisible(b == alone);
                b->setEnabled(true);
            }
            r.alone += (r.alone.empty() ? "" : " ") + nameOf(alone) + ">" + enterIn(control);
        }
        for (auto& [c, hidden, enabled] : kept) {
            c->setVisible(!hidden);
            c->setEnabled(enabled);
        }
        return r;
    }

    // The buttons Enter typed in `control` pressed, "none" for none.
    std::string enterIn(QWidget* control) {
        presses_.clear();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        std::string pressed;
        for (const auto& [b, n] : presses_)
            pressed += (pressed.empty() ? "" : "+") + nameOf(b);
        return pressed.empty() ? "none" : pressed;
    }

    std::map<QPushButton*, int> presses_;
};

} // namespace

// Every step of the programs starts in a menu: F10, and Alt pressed and released alone, open the
// menu bar of any window that has one at its first menu, wherever the focus is. No key opened
// one.
TEST_P(Keys, F10AndALoneAltOpenEveryMenuBar) {
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"F10", [](QWidget* at) { QTest::keyClick(at, Qt::Key_F10); }},
        {"Alt",
         [](QWidget* at) {
             QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(at, Qt::Key_Alt);
         }},
    };
    std::string problems;
    GetParam().walk([&](QWidget* w) {
        QMenu* first = firstMenu(w);
        if (!first)
            return;
        w->show();
        w->activateWindow();
        for (const auto& [how, press] : ways) {
            press(w->focusWidget() ? w->focusWidget() : w);
            QWidget* open = QApplication::activePopupWidget();
            if (open != first)
                problems += nameOf(w) + ": " + how + " opened " +
                            (open ? nameOf(open) : "nothing") + ", not " + nameOf(first) + "\n";
            if (open)
                open->close();
        }
        w->hide();
    });
    EXPECT_TRUE(problems.empty()) << problems;
}

// A window that offers OK beside Cancel takes Enter as OK, wherever the focus is (a button takes
// Enter for itself): Enter did nothing in "File Structure and Import" and a dozen others.
TEST_P(Keys, OKBesideCancelIsTheDefaultButton) {
    std::string problems;
    GetParam().walk([&](QWidget* w) {
        for (QPushButton* ok : w->findChildren<QPushButton*>()) {
            if (ok->text() != "OK" || !ok->isVisibleTo(w))
                continue;
            bool cancel = false;
            for (QPushButton* b :
                 ok->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                cancel = cancel || (b->text() == "Cancel" && b->isVisibleTo(w));
            if (cancel && !ok->isDefault())
                problems += nameOf(w) + "/" + nameOf(ok) + ": not the default button\n";
        }
    });
    EXPECT_TRUE(problems.empty()) << problems;
}

// What Enter presses from each frame of every window that holds buttons: window, frame, what it
// presses as the window is built (from the frame's first control a user can reach; "-" while none
// is shown), and with each of the frame's buttons standing alone (button>pressed). A frame presses
// its own step only: a help button, a listing, a file or graph view, a title, a depth's values or
// a crop's parameters are the user's to press, and Enter then goes to the window's default button
// or nowhere. Enter on the option "2D Prediction Scatter Plot Initialization" opens with pressed
// its help button; on a heard result, VEDI's outlier listing and Doreridoz's Column Info.
struct EnterRow {
    const char* program;
    FrameRow row;
};
const EnterRow EnterInFramesTable[] = {
    {"VEDI", "frmProject", "Frame3", "-", "Command5>none Command3>none Command4>none"},
    {"VEDI", "frmProject", "Frame1", "none", "Command1>Command1 Command2>none"},
    {"VEDI", "frmSigDecorr", "Frame2", "-", "Command3>none"},
    {"VEDI", "frmSvyGraph", "Frame1", "-",
     "Command1>none Command2>none Command3>none Command4>none Command6>none Command7>none "
     "Command5>none"},
    {"Doreridoz", "frmMain2", "Frame3", "-", "Command1>none"},
    {"Doreridoz", "frmProCompFile", "Frame3", "Command1", "Command1>Command1 Command2>Command6"},
    {"Doreridoz", "frmProCompFile", "Frame6", "Command6", "ComVUZE>Command6 ComGeneric>Command6"},
    {"Doreridoz", "frmMLRShow", "Frame1", "none", "Command1>Command1 Command2>Command2"},
    {"Doreridoz", "frmDataEdit", "Frame1", "none",
     "Command1>none Command2>none Command3>none Command4>none"},
    {"Doreridoz", "frmDataEdit", "Frame2", "Command5", "Command5>Command5"},
    {"Doreridoz", "frmRemoveSite", "Frame1", "cmdRemoveS", "cmdRemoveS>cmdRemoveS"},
    {"Doreridoz", "frmRemoveSite", "frameFS", "none", "cmdSpecName>none cmdFSave>none"},
    {"Doreridoz", "frmCompressPro", "frameFS", "none", "cmdSpecName>none cmdFSave>none"},
    {"Doreridoz", "frmMLRMerge", "Frame4", "none",
     "Command3>none Command4>none Command5>none Command6>none"},
    {"Doreridoz", "frmMLRPara", "Frame6", "Command3",
     "Command1>Command1 Command4>Command3 Command5>Command3 Command6>Command3"},
    {"Doreridoz", "frmMLRFSS", "Frame3", "none", "Command4>Command4 Command5>Command5"},
    {"Doreridoz", "frmNetFlux", "Frame4", "none", "Command7>Command7 Command8>Command8"},
    {"Doreridoz", "frmYieldLoss", "Frame2", "none",
     "cmdCrop(0)>none cmdCrop(1)>none cmdCrop(2)>none cmdCrop(3)>none cmdCrop(4)>none "
     "cmdCrop(5)>none"},
    {"Doreridoz", "frmYieldLoss", "frameSaveStats", "none", "cmdSpec1>cmdSpec1 cmdSave1>cmdSave1"},
    {"Doreridoz", "frmYieldLoss", "frameSaveData", "none", "cmdSpec2>cmdSpec2 cmdSave2>cmdSave2"},
    {"Doreridoz", "frmWHC", "frameSaveStats", "none", "cmdSpec1>cmdSpec1 cmdSave1>cmdSave1"},
    {"Doreridoz", "frmWHC", "frameSaveData", "none", "cmdSpec2>cmdSpec2 cmdSave2>cmdSave2"},
    {"Doreridoz", "frmMeanShift", "frameSave", "none", "cmdSpecify>cmdSpecify cmdSave>cmdSave"},
    {"Doreridoz", "frmScatterMain", "Frame1", "none", "Command1>none Command2>none Command3>none"},
    {"Doreridoz", "frm2dScatter", "Frame1", "none", "CHelp>none"},
    {"Doreridoz", "frmMLRShow", "Frame1", "none", "Command1>Command1 Command2>Command2"},
    {"Doreridoz", "frmSCA", "Frame1", "Command1", "Command1>Command1"},
    {"Doreridoz", "frmVUZEAnalysis", "Frame2", "none", "Command4>Command4 Command5>none"},
    {"Doreridoz", "frmVUZEAnalysis", "Frame3", "none", "Command6>Command6 Command7>Command7"},
    {"Doreridoz", "frmConvertMain", "Frame3", "none", "Command1>none Command2>none"},
    {"Doreridoz", "frmSetConduct", "Frame5", "Command1",
     "Command4>Command1 Command5>Command1 Command6>Command1"},
    {"Quendle", "frmMain", "Frame1", "-",
     "Command1>none Command2>none Command3>none Command4>none Command5>none Command6>none "
     "cmdHelp>none"},
    {"Quendle", "frmClip", "frameClipC", "none", "cmdClipOn>none cmdClipOff>none"},
    {"Lorvane", "FrmGraph", "Frame1", "-", "Command9>Command9"},
    {"Lorvane", "frmSiteMap", "frameThread", "none",
     "cmdDefine>none cmdThread>none cmdUndo>none cmdDone>none"},
    {"Lorvane", "frm2dMain", "Frame1", "none",
     "Command1>none Command2>none Command3>none Command5>none"},
    {"Lorvane", "frm2dLine", "Frame1", "none",
     "Command1_0>none Command1_1>none Command2_0>none Command2_1>none Command3_0>none "
     "Command3_1>none Command4_0>none Command4_1>none"},
    {"NorvikAndLauncher", "frmEccupmth", "frameCalc", "cmdCalculate",
     "cmdCalculate>cmdCalculate cmdDone>none"},
};

TEST_P(Keys, EnterInAFramePressesOnlyItsOwnStep) {
    std::vector<FrameRow> seen;
    GetParam().walk([&](QWidget* w) {
        for (FrameRow& r : EnterInFrames().rows(w))
            seen.push_back(std::move(r));
    });
    std::vector<FrameRow> expected;
    for (const EnterRow& e : EnterInFramesTable)
        if (std::string(e.program) == GetParam().name)
            expected.push_back(e.row);
    std::string problems;
    for (std::size_t i = 0; i < std::max(seen.size(), expected.size()); ++i)
        if (i >= seen.size() || i >= expected.size() || !(seen[i] == expected[i]))
            problems += "expected " + (i < expected.size() ? toText(expected[i]) : "nothing") +
                        "\n     got " + (i < seen.size() ? toText(seen[i]) : "nothing") + "\n";
    EXPECT_TRUE(problems.empty()) << problems;
}

INSTANTIATE_TEST_SUITE_P(, Keys, ::testing::ValuesIn(every_window::EveryProgram));
