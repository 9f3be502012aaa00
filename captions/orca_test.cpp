// SPDX-License-Identifier: GPL-3.0-or-later
// What Orca, the screen reader, speaks as a user moves through the suite's windows with the
// keyboard, read from its speech (the test's captions.x11 run, where Orca is installed): each
// control as a sighted user reads it, a combo box and a bar by their caption and the value
// shown, each change of a value as it comes, an option with its group's question, a check box
// with its row, and a result as it appears.
#include "bench/synthetic_survey.h"
#include "calculator/frmEccupmth.h"
#include "design/frmMain.h"
#include "design/frmSRS.h"
#include "design/frmSigDecorr.h"
#include "design/window_fixture.h"
#include "doreridoz/app/mlr_fixture.h"
#include "every_window.h"
#include "forms/testing/scripted.h"
#include "forms/testing/x11.h"
#include "forms/window.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

namespace x11 = forms::testing::x11;
using forms::testing::orca::ScreenReader;

// A bound only a broken setup reaches.
constexpr int KeyBound = 60000;

// A key pressed through the X server, and the control the focus is on once the program has
// taken it (its value changed when the focus stays).
struct Step {
    std::uint32_t key;
    const char* focusOn; // null: not asked (a menu takes the focus only once a key moves in it)
    // What shows the key was taken where neither the focus nor the value moves.
    bool (*taken)(QWidget* window) = nullptr;
    // What Orca must say for it, in order; "{value}" stands for the text the focused control
    // shows as its value.
    std::vector<std::string> heard;
};

struct Case {
    const char* name;
    void (*walk)(const every_window::Visit&);
    const char* window;
    const char* from; // the control the focus is put on first; null: where the window puts it
    bool load;        // run the window's load step first, as its program shows it
    void (*prepare)(QWidget* window);
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// What the control shows as its value: a combo's current text, the text a bar's read-out shows,
// whether a box is ticked.
std::string valueOf(QWidget* w) {
    if (!w)
        return {};
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().toStdString();
    if (auto* s = qobject_cast<QAbstractSlider*>(w))
        return std::to_string(s->value());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? "checked" : "not checked";
    return {};
}

std::string shownValueOf(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().toStdString();
    return {};
}

class Orca : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (const char* why = forms::testing::orca::notListening())
            GTEST_SKIP() << why;
    }

    // Joins what Orca said, for a message.
    static std::string joined(const QStringList& lines) { return lines.join(" | ").toStdString(); }

    // Orca starts once the window stands: building and deleting every other window of the
    // program under its ears would keep it busy for minutes.
    void run(QWidget* window, const Case& c) {
        reader = std::make_unique<ScreenReader>();
        ASSERT_EQ(reader->error().toStdString(), "");
        const QPointer<QWidget> shown = window;
        if (c.load)
            static_cast<forms::FormWindow*>(window)->formLoad();
        if (c.prepare)
            c.prepare(window);
        window->show();
        x11::activate(window);
        ASSERT_TRUE(x11::waitFor([&] { return QApplication::activeWindow() == window; }))
            << "the window did not become active";
        if (c.from) {
            auto* from = window->findChild<QWidget*>(c.from);
            ASSERT_NE(from, nullptr) << c.from;
            from->setFocus();
            ASSERT_TRUE(x11::waitFor([&] { return from->hasFocus(); }));
        }
        reader->said(window);
        for (const Step& step : c.steps) {
            QWidget* before = QApplication::focusWidget();
            const std::string was = valueOf(before);
            x11::keys({step.key});
            // The toolkit holds each key until the screen reader has seen it.
            ASSERT_TRUE(x11::waitFor(
                [&] {
                    QWidget* now = QApplication::focusWidget();
                    return (!step.focusOn || (now && now->objectName() == step.focusOn)) &&
                           (step.taken ? step.taken(window) : now != before || valueOf(now) != was);
                },
                KeyBound))
                << "the key did not reach " << (step.focusOn ? step.focusOn : "its place")
                << " (at "
                << (QApplication::focusWidget()
                        ? QApplication::focusWidget()->objectName().toStdString()
                        : std::string("nothing"))
                << ", " << valueOf(QApplication::focusWidget()) << ")";
            QWidget* at = QApplication::focusWidget();
            // A step may open another window (the export on the way out): the mark is made
            // where the user now is.
            const QStringList said = reader->said(at ? at->window() : window);
            ASSERT_EQ(reader->error().toStdString(), "");
            std::string expected;
            const std::string speech = joined(said);
            std::size_t after = 0; // each is heard after the one before
            for (std::string h : step.heard) {
                if (const auto v = h.find("{value}"); v != std::string::npos) {
                    ASSERT_NE(shownValueOf(at), "") << step.focusOn << " shows no value to hear";
                    h.replace(v, 7, shownValueOf(at));
                }
                expected += "\"" + h + "\" ";
                const std::size_t found = speech.find(h, after);
                EXPECT_NE(found, std::string::npos)
                    << "on " << (step.focusOn ? step.focusOn : "the way")
                    << " Orca said: " << speech << "\nnot, in order, " << expected;
                if (found != std::string::npos)
                    after = found + h.size();
            }
        }
        // A step may have closed it (the estimation goes once it has run).
        if (shown)
            window->hide();
        reader.reset();
    }

    std::unique_ptr<ScreenReader> reader;
};

// The number of depths chosen before, as a user comes back to it.
void fourDepths(QWidget* window) {
    auto* depths = window->findChild<QComboBox*>("Combo1");
    depths->setCurrentIndex(depths->findText("4"));
}

// Norvik's inputs for one calculation, typed in after the interactive mode is chosen.
void norvikInputs(QWidget* window) {
    auto* w = static_cast<calculator::frmEccupmth*>(window);
    w->mnuInteractive_Field->trigger();
    w->optSP->select();
    const std::pair<forms::TextBox*, const char*> typed[] = {{w->txtID, "1"},  {w->txtDpth, "30"},
                                                             {w->txtECa, "2"}, {w->txtTemp, "25"},
                                                             {w->txtSP, "40"}, {w->txtWCFC, "100"}};
    for (auto [box, text] : typed)
        box->setText(text);
}

// A survey of 200 sites with the readings its scores could have come from.
design::SurveyData surveyWithReadings() {
    design::SurveyData s = benchdata::gridSurvey(200);
    for (std::size_t i = 0; i < s.Z1.size(); ++i) {
        s.Sig1.push_back(50 + 10 * s.Z1[i]);
        s.Sig2.push_back(80 + 10 * s.Z2[i]);
    }
    return s;
}

// VEDI with a survey imported, where the decorrelation and the design search have something to
// find: the walk over every window runs on an empty survey.
void vediWithASurvey(const every_window::Visit& visit) {
    forms::testing::TestPlatform tp;
    design::VediState st{tp.platform};
    design::frmMain main{st};
    st.mainWindow = &main;
    st.header = {"farm", "AB12", "", "", false};
    st.survey = surveyWithReadings();
    main.winId();
    {
        design::frmSigDecorr decorrelation(st, main);
        visit(&decorrelation);
    }
    st.DecorrDone = 1;
    design::frmSRS search(st, main);
    visit(&search);
}

// The menu the keyboard opened, null while none is open.
QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// VEDI with a design made, as the user leaves it: Exit writes the survey data file and asks
// whether to end the program.
void vediLeavingWithADesign(const every_window::Visit& visit) {
    tavotest::TempDir dir;
    design::testing::writeSettings(dir.path());
    std::filesystem::create_directories(dir / "data" / "farm");
    forms::testing::TestPlatform tp;
    design::VediState st{tp.platform};
    auto main = design::testing::startMain(st);
    st.header = {"farm", "AB12", "", "", false};
    st.survey = surveyWithReadings();
    st.NumDesigns = 1;
    main->mnuVPOF->setEnabled(true);
    visit(main.get());
    st.windows.closeAll();
}

// Doreridoz with a merged calibration: the estimation as the user starts it, the hub with its
// fits, and the field summary on them.
void doreridozCalibrated(const every_window::Visit& visit) {
    doreridoz::testing::MergedCalibration c;
    c.startInProjects();
    c.openMerged(8, 2);
    QPointer<doreridoz::frmMLREst> estimation = c.identify(3);
    if (::testing::Test::HasFailure() || !estimation)
        return;
    visit(estimation);
    // Estimated by the walk where the visit did not press its button.
    if (!c.hub->mnusubCalcDR->isEnabled() && estimation)
        estimation->Command2_Click();
    c.tp.dialogs.clear();
    visit(c.hub);
    c.hub->mnusubCalcDR_Click();
    if (auto* summary = c.st.windows.find<doreridoz::frmMLRFSS>())
        visit(summary);
}

const Case Cases[] = {
    {"ComboByLabelAndValue",
     every_window::everyDoreridozWindow,
     "frmVUZEInput",
     "Text1",
     true,
     fourDepths,
     {{x11::TabKey,
       "Combo1",
       nullptr,
       {"Number of sampling depths per site (1-6)", "combo box", "{value}"}},
      {x11::DownKey, "Combo1", nullptr, {"{value}"}},
      {x11::DownKey, "Combo1", nullptr, {"{value}"}}}},
    {"CheckBoxWithItsRow",
     every_window::everyDoreridozWindow,
     "frmVUZEInput",
     "Check4",
     true,
     nullptr,
     {{x11::TabKey, "Check5", nullptr, {"Column 6: Bulk Density (g/cm3) present check box"}}}},
    {"ComboInAFrame",
     every_window::everyDoreridozWindow,
     "frmMLRMerge",
     "Option2",
     true,
     nullptr,
     {{x11::TabKey, "Combo1", nullptr, {"Select Response Variable", "combo box"}}}},
    {"BarByItsReadOut",
     every_window::everyVediWindow,
     "frmSigDecorr",
     "Text1",
     false,
     nullptr,
     {{x11::TabKey, "HScroll1", nullptr, {"Masking STD Level: 3.50 scroll bar"}},
      {x11::RightKey, "HScroll1", nullptr, {"3.55"}}}},
    {"OptionWithItsQuestion",
     every_window::everyVediWindow,
     "frmStructure",
     "Check4",
     false,
     nullptr,
     {{x11::TabKey,
       "Option1",
       nullptr,
       {"Perform natural log transform on input signal data?", "Yes"}},
      {x11::RightKey, "Option2", nullptr, {"No"}}}},
    {"OptionsAfterALeadIn",
     every_window::everyQuendleWindow,
     "frmDataControl",
     "Text2",
     false,
     nullptr,
     {{x11::TabKey,
       "Option1",
       nullptr,
       {"Calculate distance between survey sites using:", "True Distance"}}}},
    {"OptionsInAFrameWithAQuestion",
     every_window::everyDoreridozWindow,
     "frmMLRFSS",
     "txtCLiw",
     false,
     nullptr,
     {{x11::TabKey, "Option1", nullptr, {"Please specify the # of cut-off levels:"}}}},
    {"OptionsInATitledFrame",
     every_window::everyNorvikAndLauncherWindow,
     "frmEccupmth",
     "chkTemp",
     false,
     nullptr,
     {{x11::TabKey, "optClay", nullptr, {"Texture / Bd Info:", "% Clay"}}}},
    {"ResultsAnnounced",
     every_window::everyNorvikAndLauncherWindow,
     "frmEccupmth",
     "cmdCalculate",
     false,
     norvikInputs,
     {{x11::SpaceKey,
       "cmdCalculate",
       [](QWidget* w) { return w->findChild<QWidget*>("frameOut")->isVisible(); },
       {"ECe (dS/m):", "SP (%): 40.0", "Tw (ratio):"}}}},
    // A box is heard with the whole of its text, though the toolkit tells of its caret and
    // selection before its focus.
    {"BoxReadWholeAsTabReachesIt",
     every_window::everyQuendleWindow,
     "frmDataControl",
     "cmdHelp",
     true,
     nullptr,
     {{x11::TabKey, "Text1", nullptr, {"Minimum EMv and/or EMh signal value:", "-10"}}}},
    // The box the focus goes to, emptied on the way (of a site number from the time before):
    // heard as the menu closes.
    {"BoxHeardWhereAMenuItemSendsTheFocus",
     every_window::everyNorvikAndLauncherWindow,
     "frmEccupmth",
     "chkTemp",
     false,
     [](QWidget* w) { static_cast<calculator::frmEccupmth*>(w)->txtID->setText("7"); },
     {{x11::F10Key, nullptr, [](QWidget*) { return openMenu() != nullptr; }, {}},
      {x11::DownKey,
       nullptr,
       [](QWidget*) {
           return openMenu() && openMenu()->activeAction() &&
                  openMenu()->activeAction()->objectName() == "mnuInteractive_Field";
       },
       {"Interactive Mode"}},
      {x11::ReturnKey, "txtID", nullptr, {"Site ID Number:"}}}},
    // Results that appear while the focus stays where the user pressed, or goes on to the next
    // step: each is heard as it comes.
    {"DecorrelationCountsHeard",
     vediWithASurvey,
     "frmSigDecorr",
     "Command1",
     true,
     nullptr,
     {{x11::SpaceKey,
       "Command2",
       [](QWidget* w) { return w->findChild<QWidget*>("Frame2")->isVisible(); },
       {"Number of sites above masking STD level:", "Number of site above outlier STD level:",
        "Number of previously deleted outlier sites: 0"}}}},
    {"FinishedSearchHeard",
     vediWithASurvey,
     "frmSRS",
     "Command2",
     true,
     nullptr,
     {{x11::SpaceKey,
       "Command4",
       [](QWidget* w) { return !w->findChild<QWidget*>("Command2")->isVisible(); },
       {"Algorithm FINISHED:", "Final Opt-Criteria ="}}}},
    {"EstimatedFitsHeard",
     doreridozCalibrated,
     "frmMLREst",
     "Command2",
     false,
     nullptr,
     {{x11::SpaceKey,
       "LblPJout", // the estimation goes once it has run, and the hub takes the focus
       [](QWidget*) {
           QWidget* at = QApplication::focusWidget();
           return at && at->window()->objectName() == "frmMLR1";
       },
       {"Model Summary Statistics: Depth 15.00: R-square 0.9280"}}}},
    {"ModelAndFitsReachedByTab",
     doreridozCalibrated,
     "frmMLR1",
     "LblNtotal",
     false,
     nullptr,
     {{x11::TabKey, "LblCMF", nullptr, {"Calibration Model Form: ECe = b0 + b1(z1) + b2(z2)"}},
      {x11::TabKey, "LblSDT", nullptr, {}},
      {x11::TabKey, "LblD(0)", nullptr, {"Depth 15.00: R-square 0.9280, Root-MSE 0.245"}}}},
    // From a result label holding the focus, the menus across the bar are heard as each is
    // reached: the toolkit hands the focus back to the label at each step, which was heard
    // instead.
    {"MenusAcrossTheBarFromAResult",
     doreridozCalibrated,
     "frmMLR1",
     "LblNtotal",
     false,
     nullptr,
     {{x11::F10Key, nullptr, [](QWidget*) { return openMenu() != nullptr; }, {"Model"}},
      {x11::RightKey,
       nullptr,
       [](QWidget*) { return openMenu() && openMenu()->objectName() == "mnusubS"; },
       {"Predict"}},
      {x11::RightKey,
       nullptr,
       [](QWidget*) { return openMenu() && openMenu()->objectName() == "mnusubT"; },
       {"Test"}},
      {x11::LeftKey,
       nullptr,
       [](QWidget*) { return openMenu() && openMenu()->objectName() == "mnusubS"; },
       {"Predict"}}}},
    {"FieldSummaryCountHeard",
     doreridozCalibrated,
     "frmMLRFSS",
     "Command2",
     false,
     nullptr,
     {{x11::SpaceKey,
       "Command3",
       [](QWidget* w) { return !w->findChild<QWidget*>("Command2")->isVisible(); },
       {"Finished processing all 8 survey sites..."}}}},
    {"ExportedCountHeard",
     vediLeavingWithADesign,
     "frmMain",
     nullptr,
     false,
     nullptr,
     {{x11::F10Key, nullptr, [](QWidget*) { return openMenu() != nullptr; }, {}},
      {x11::UpKey,
       nullptr,
       [](QWidget*) {
           return openMenu() && openMenu()->activeAction() &&
                  openMenu()->activeAction()->objectName() == "mnuExit";
       },
       {"Exit"}},
      {x11::ReturnKey,
       "Command1",
       [](QWidget*) {
           QWidget* at = QApplication::focusWidget();
           return at && at->window()->objectName() == "frmOutFD";
       },
       {"200 lines were successfully exported", "Confirm Program Exit", "Yes push button"}}}},
};

} // namespace

TEST_P(Orca, SpeaksEachControlAsASightedUserReadsIt) {
    const Case& c = GetParam();
    bool found = false;
    c.walk([&](QWidget* w) {
        if (w->objectName() != c.window || found)
            return;
        found = true;
        run(w, c);
    });
    EXPECT_TRUE(found) << c.window;
}

INSTANTIATE_TEST_SUITE_P(, Orca, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
