// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/banner.h"
#include "common/helpwindow.h"
#include "common/sitemap.h"
#include "doreridoz/app/frmAboutCal.h"
#include "doreridoz/app/frmSvyFile.h"
#include "doreridoz/app/profiles/frmProCompFile.h"
#include "forms/controls.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace doreridoz;
using forms::Answer;

namespace {

using MainWindow = doreridoz::testing::Program;

// Expected from six signal data entries: statistics, correlation, location statistics, site map,
// histogram and scale change. The wording ends in "use this option", which sets it apart from the
// text for mnuGuess below.
constexpr const char* NoSurvey =
    "Please load a Survey data file before attempting to use this option.";
// Held apart from NoSurvey because mnuGuess says "invoke" where the signal data entries say "use";
// merging the two would fail one group of rows.
constexpr const char* NoSurveyInvoke =
    "Please load a Survey data file before attempting to invoke this option.";
// Expected from the validation, statistics, deletion and compression entries, which need nothing
// more than loaded profile data before any check of counts.
constexpr const char* NoProfile =
    "Please load a Profile data file before attempting to use this option.";
// The wording of mnuProSM and mnuSCA, two entries that go on to ask for data that are ready as
// well as loaded.
constexpr const char* NoProfileInvoke =
    "Please load a Profile data file before attempting to invoke this option.";
// Ready depends on the type: a Vuze profile must be validated, a Generic one summarized. The flag
// of the other type does not count.
constexpr const char* NotReady =
    "Please summarize/validate your Profile data file before attempting to invoke this option.";
// A correlation needs a pair of signals, so a signalCount of 1 is refused and 2 passes.
constexpr const char* OneSignal = "The current survey data file only contains 1 signal column: "
                                  "this plot can not be created.";
// More than 5 is strict: the table has 5 sites refused and 6 let through.
constexpr const char* FiveSites =
    "Note: This procedure can only be invoked on Profile data files with more than 5 sites.";
// Averaging over depths needs at least two of them, so 1 is refused and 2 passes.
constexpr const char* OneDepth = "Note: This procedure can only be invoked on Profile data files "
                                 "with more than 1 sampling depth.";
// The same limit as for compression, 1 refused and 2 accepted, but in other words and checked on
// data that are ready.
constexpr const char* ShapeDepths = "A profile analysis can only be performed on calibration\n"
                                    "data files which contain 2 or more sample depths per site.";
// The two columns asked for come on top of the first two, which apply() fills with site and depth.
// So 3 columns are refused (3 - 2 = 1) and 4 pass (4 - 2 = 2).
constexpr const char* CorrColumns = "You can not perform a General Correlation Analysis\n"
                                    "unless your profile data file contains at least\n"
                                    "2 unique columns of profile data.";
// The answer of mnuVUZE when no profile is loaded; a loaded profile of the wrong type gets the
// next text instead.
constexpr const char* NoVuze =
    "Please load a VUZE type Profile data file before attempting to invoke this option.";
// The type is judged before readiness: RawGenc is both Generic and not summarized, and this is the
// text it must get.
constexpr const char* Generic =
    "A VUZE correlation analysis can not be performed on Generic type Profile data.";
// One text covers three states: nothing loaded, a survey alone and a profile alone.
constexpr const char* NoBoth =
    "Please load your Profile and Survey data files before attempting to invoke this option.";
// The limit for mnuSMLR lies at 5 sites, one lower than for deletion: 4 are refused, 5 pass.
constexpr const char* FewSites = "Your current Profile data file does not contain enough samples "
                                 "to estimate any Calibration Eqns.";

// What is loaded when a menu entry is chosen; the counts stand in the program state.
struct Loaded {
    // When false, apply() also sets the signal count to 0, whatever signalCount says.
    bool survey = false;
    // The lowest count that passes the correlation guard, so a plain loaded survey is let through.
    int signalCount = 2;
    bool profile = false;
    // Reaches the state only together with profile = true; otherwise apply() writes
    // ProfileType::None.
    ProfileType type = ProfileType::Vuze;
    // Makes Vuze data ready. Copied to the state even when no profile is loaded, so a row can set
    // any mix of flags.
    bool validated = false;
    // Makes Generic data ready; on Vuze data it changes nothing for the guards.
    bool summarized = false;
    // These defaults satisfy the count guards in the table, so a row that changes one number tests
    // that number alone. Six columns also match the six values apply() writes for a record.
    int sites = 10, depths = 3, columns = 6;
};

// Puts the state straight into the described condition without an import or a file. The main
// window's captions are not refreshed and SvyData is left alone; tests that need survey records
// fill them in themselves.
void apply(CalState& st, const Loaded& l) {
    st.SvyLoaded = l.survey;
    st.surveyInfo.signalCount = l.survey ? l.signalCount : 0;
    st.ProLoaded = l.profile;
    st.ProType = l.profile ? l.type : ProfileType::None;
    st.ProValidated = l.validated;
    st.ProSummarized = l.summarized;
    st.profileInfo.sites = l.profile ? l.sites : 0;
    st.profileInfo.depths = l.profile ? l.depths : 0;
    st.profileInfo.columns = l.profile ? l.columns : 0;
    // Data as the counts say, for the windows that open past their guards and build on them.
    st.profile = ProfileData{};
    // Without a profile the data stay as the empty ProfileData just assigned, so nothing from the
    // row before remains.
    if (!l.profile)
        return;
    // Column labels run from C1 up to the column count, so their number agrees with the width of
    // the records below.
    for (int c = 1; c <= l.columns; ++c)
        st.profile.ProLabel.push_back("C" + std::to_string(c));
    // Units only have to be as many as the labels; their text does not matter here.
    st.profile.ProUnits = st.profile.ProLabel;
    // One record for each depth of each site, the depths of a site standing together: 10 sites at
    // 3 depths give 30 records.
    for (int r = 0; r < l.sites * l.depths; ++r) {
        // Integer division gives the site and the remainder the depth. With 3 depths, r = 4 gives
        // site 1 + 4 / 3 = 2 and depth 15 + 30 * 1 = 45. The other four values are the same in
        // every record.
        std::vector<double> row = {1.0 + r / l.depths, 15.0 + 30 * (r % l.depths), 4, 40, 0.3, 1.5};
        // Fits the six values to the count: with 3 columns the last three are cut off, and beyond
        // six the rest would be filled with 1.0.
        row.resize(static_cast<std::size_t>(l.columns), 1.0);
        st.profile.ProData.push_back(std::move(row));
    }
}

// The type still defaults to Vuze here, but with profile false apply() turns it into None.
constexpr Loaded Nothing{};
constexpr Loaded Survey2{.survey = true};
// One signal: enough for the statistics and histogram entries, one too few for the correlation
// entry.
constexpr Loaded Survey1{.survey = true, .signalCount = 1};
// Loaded but neither validated nor summarized: good for the entries that ask for loaded data,
// refused by those that ask for ready data.
constexpr Loaded RawVuze{.profile = true};
constexpr Loaded Vuze{.profile = true, .validated = true};
// Ready in the Generic sense, through summarized; validated stays false on purpose, as that flag
// belongs to Vuze data.
constexpr Loaded Genc{.profile = true, .type = ProfileType::Generic, .summarized = true};
constexpr Loaded RawGenc{.profile = true, .type = ProfileType::Generic};
// Meets both conditions of mnuSMLR, and gives the exit test something that could be lost.
constexpr Loaded Both{.survey = true, .profile = true, .validated = true};

// One row of the table: the state to set up, the handler to call and the message it must give.
struct Guard {
    // Used for the failure trace only; the call goes through handler, so the two must be kept in
    // step by hand.
    const char* entry;
    // The handlers share one signature, without arguments or result, which lets a single loop call
    // them through a member pointer.
    void (frmMain2::*handler)();
    Loaded loaded;
    const char* refusal; // nullptr: the entry passes
};

// Limits are tested from both sides, such as 5 and 6 sites for deletion. Rows that break two rules
// at once fix the order of the checks. A new guard needs a row for each refusal and one with
// nullptr for the pass.
const Guard guards[] = {
    {"mnuValidatePro", &frmMain2::mnuValidatePro_Click, Nothing, NoProfile},
    {"mnuValidatePro", &frmMain2::mnuValidatePro_Click, Survey2, NoProfile},
    {"mnuValidatePro", &frmMain2::mnuValidatePro_Click, RawGenc, nullptr},

    {"mnuCSDStats", &frmMain2::mnuCSDStats_Click, Nothing, NoSurvey},
    {"mnuCSDStats", &frmMain2::mnuCSDStats_Click, Vuze, NoSurvey},
    {"mnuCSDStats", &frmMain2::mnuCSDStats_Click, Survey1, nullptr},
    {"mnuCSDCorr", &frmMain2::mnuCSDCorr_Click, Nothing, NoSurvey},
    {"mnuCSDCorr", &frmMain2::mnuCSDCorr_Click, Survey1, OneSignal},
    {"mnuCSDCorr", &frmMain2::mnuCSDCorr_Click, Survey2, nullptr},
    {"mnuSLCStats", &frmMain2::mnuSLCStats_Click, Nothing, NoSurvey},
    {"mnuSLCStats", &frmMain2::mnuSLCStats_Click, Survey1, nullptr},
    {"mnuSigMapShow", &frmMain2::mnuSigMapShow_Click, Vuze, NoSurvey},
    {"mnusigHistShow", &frmMain2::mnusigHistShow_Click, Nothing, NoSurvey},
    {"mnusigHistShow", &frmMain2::mnusigHistShow_Click, Survey1, nullptr},
    {"mnuChangeSDScale", &frmMain2::mnuChangeSDScale_Click, Nothing, NoSurvey},
    {"mnuChangeSDScale", &frmMain2::mnuChangeSDScale_Click, Survey2, nullptr},
    {"mnuGuess", &frmMain2::mnuGuess_Click, Vuze, NoSurveyInvoke},
    {"mnuGuess", &frmMain2::mnuGuess_Click, Survey1, nullptr},

    // Statistics, site removal and compression ask only for loaded data, ready or not.
    {"mnuProDS", &frmMain2::mnuProDS_Click, Survey2, NoProfile},
    {"mnuProDS", &frmMain2::mnuProDS_Click, RawVuze, nullptr},
    {"mnuProDelete", &frmMain2::mnuProDelete_Click, Nothing, NoProfile},
    {"mnuProDelete", &frmMain2::mnuProDelete_Click, {.profile = true, .sites = 5}, FiveSites},
    {"mnuProDelete", &frmMain2::mnuProDelete_Click, {.profile = true, .sites = 6}, nullptr},
    // A count beyond 16 bits is still a count.
    {"mnuProDelete", &frmMain2::mnuProDelete_Click, {.profile = true, .sites = 40000}, nullptr},
    {"mnuProCompress", &frmMain2::mnuProCompress_Click, Nothing, NoProfile},
    {"mnuProCompress", &frmMain2::mnuProCompress_Click, {.profile = true, .depths = 1}, OneDepth},
    {"mnuProCompress", &frmMain2::mnuProCompress_Click, {.profile = true, .depths = 2}, nullptr},

    {"mnuProSM", &frmMain2::mnuProSM_Click, Survey2, NoProfileInvoke},
    {"mnuProSM", &frmMain2::mnuProSM_Click, RawVuze, NotReady},
    {"mnuProSM",
     &frmMain2::mnuProSM_Click,
     {.profile = true, .validated = true, .depths = 1},
     ShapeDepths},
    {"mnuProSM",
     &frmMain2::mnuProSM_Click,
     {.profile = true, .validated = true, .depths = 2},
     nullptr},
    {"mnuProSM",
     &frmMain2::mnuProSM_Click,
     {.profile = true, .type = ProfileType::Generic, .summarized = true, .depths = 2},
     nullptr},
    {"mnuSCA", &frmMain2::mnuSCA_Click, Nothing, NoProfileInvoke},
    {"mnuSCA", &frmMain2::mnuSCA_Click, RawGenc, NotReady},
    {"mnuSCA",
     &frmMain2::mnuSCA_Click,
     {.profile = true, .validated = true, .columns = 3},
     CorrColumns},
    {"mnuSCA",
     &frmMain2::mnuSCA_Click,
     {.profile = true, .validated = true, .columns = 4},
     nullptr},

    {"mnuVUZE", &frmMain2::mnuVUZE_Click, Nothing, NoVuze},
    {"mnuVUZE", &frmMain2::mnuVUZE_Click, Survey2, NoVuze},
    {"mnuVUZE", &frmMain2::mnuVUZE_Click, Genc, Generic},
    {"mnuVUZE", &frmMain2::mnuVUZE_Click, RawGenc, Generic},
    {"mnuVUZE", &frmMain2::mnuVUZE_Click, RawVuze, NotReady},
    // Summarised is the Generic kind of ready: VUZE data must be validated.
    {"mnuVUZE", &frmMain2::mnuVUZE_Click, {.profile = true, .summarized = true}, NotReady},
    {"mnuVUZE", &frmMain2::mnuVUZE_Click, Vuze, nullptr},

    {"mnuSMLR", &frmMain2::mnuSMLR_Click, Nothing, NoBoth},
    {"mnuSMLR", &frmMain2::mnuSMLR_Click, Survey2, NoBoth},
    {"mnuSMLR", &frmMain2::mnuSMLR_Click, Vuze, NoBoth},
    {"mnuSMLR", &frmMain2::mnuSMLR_Click, {.survey = true, .profile = true}, NotReady},
    {"mnuSMLR",
     &frmMain2::mnuSMLR_Click,
     {.survey = true, .profile = true, .validated = true, .sites = 4},
     FewSites},
    {"mnuSMLR",
     &frmMain2::mnuSMLR_Click,
     {.survey = true, .profile = true, .validated = true, .sites = 5},
     nullptr},
    {"mnuSMLR",
     &frmMain2::mnuSMLR_Click,
     {.survey = true,
      .profile = true,
      .type = ProfileType::Generic,
      .summarized = true,
      .sites = 5},
     nullptr},
};

} // namespace

// Runs the table in one program: set the state, forget earlier dialogs, call the handler, then
// compare. Windows opened by passing rows stay open through the rows that follow.
TEST_F(MainWindow, EveryGuardRefusesWithItsTextAndBeepOrPasses) {
    start();
    // The statistics entry writes its report into the data folder before the viewer opens.
    std::filesystem::create_directories(dir.path() / "data");
    // Several rows share an entry name, so the trace adds the row index, counted from 0, to tell
    // them apart.
    int row = 0;
    for (const Guard& g : guards) {
        SCOPED_TRACE(std::string(g.entry) + ", row " + std::to_string(row++));
        apply(st, g.loaded);
        // Must come before the call, as both checks below look at the whole record of dialogs and
        // would count messages of earlier rows.
        tp.dialogs.clear();
        (main.get()->*g.handler)();
        // A passing row must show no dialog of any kind, which also rules out questions and errors
        // from the window it opens.
        if (g.refusal)
            expectOnlyMessage(g.refusal, true);
        else
            EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
    }
    // The loaded data themselves are never touched by a guard.
    EXPECT_TRUE(st.SvyData.empty());
}

// The frames' captions show the loaded files; edited, they decide no guard.
TEST_F(MainWindow, EditedCountCaptionsDecideNoGuard) {
    // The start comes before the edits because the labels belong to the main window that it
    // builds.
    start();
    std::filesystem::create_directories(dir.path() / "data");
    struct Case {
        void (frmMain2::*handler)();
        Loaded loaded;
        // A pointer to the label member, so that a case can name the caption and the loop can
        // resolve it on the running window.
        QLabel* frmMain2::*caption;
        const char* text; // a count the guard would refuse
    };
    // Each state passes its guard while the caption shows a number that would not. Survey2 holds 2
    // signals but LblSSC reads "1"; a guard that read the label would refuse and show a message.
    const Case cases[] = {
        {&frmMain2::mnuCSDCorr_Click, Survey2, &frmMain2::LblSSC, "1"},
        {&frmMain2::mnuProDelete_Click, RawVuze, &frmMain2::LblPSS, "5"},
        {&frmMain2::mnuProCompress_Click, RawVuze, &frmMain2::LblPSD, "1"},
        {&frmMain2::mnuProSM_Click, Vuze, &frmMain2::LblPSD, "1"},
        {&frmMain2::mnuSCA_Click, Vuze, &frmMain2::LblPDC, "3"},
        {&frmMain2::mnuSMLR_Click, Both, &frmMain2::LblPSS, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        apply(st, c.loaded);
        (main.get()->*c.caption)->setText(c.text);
        tp.dialogs.clear();
        (main.get()->*c.handler)();
        EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
        // Closes what the handler opened, so that the next case does not meet a window built on
        // the previous state.
        st.windows.closeAll();
    }
}

TEST_F(MainWindow, EntriesWithoutGuardsOpenTheirWindows) {
    start();
    main->mnuIProfile_Click();
    // The kind of import is left in the state as text, beside the window that is opened.
    EXPECT_EQ(st.ImportKind, "Profile");
    EXPECT_NE(st.windows.find<frmProCompFile>(), nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());

    main->mnuISurvey_Click();
    ASSERT_NE(st.windows.find<frmSvyFile>(), nullptr);
    // Import and output viewing share the window type frmSvyFile, so finding it proves little; the
    // title shows which of the two uses is active.
    EXPECT_EQ(st.windows.find<frmSvyFile>()->windowTitle(), "Survey Data File Import Window");
    main->mnuVP_Click();
    // Checked again because the second entry may have changed the window, and the next line
    // dereferences the result.
    ASSERT_NE(st.windows.find<frmSvyFile>(), nullptr);
    EXPECT_EQ(st.windows.find<frmSvyFile>()->windowTitle(), "View / Print Project Output Files");
}

// Data that are ready are validated again only after a Yes; data that are not ready go ahead
// without a question.
TEST_F(MainWindow, ValidatingReadyDataAsksFirst) {
    start();
    const std::string question =
        "Note: this profile data file has already been validated.  Do you still wish to continue?";
    struct Case {
        Loaded loaded;
        // Whether the question is expected. When false no answer is queued, and the Answer::OK in
        // those cases is a filler that is not read.
        bool asks;
        Answer answer;
        // Read off SumSource, which becomes "pro" once the entry has gone past the question.
        bool proceeds;
    };
    // The first two cases differ in the answer alone, so the No must be what stops the entry. The
    // last two carry the ready flag of the other type and must not be asked.
    const Case cases[] = {
        {Vuze, true, Answer::No, false},
        {Vuze, true, Answer::Yes, true},
        {Genc, true, Answer::Yes, true},
        {RawVuze, false, Answer::OK, true},
        // Ready in the other type's sense is not ready for its own.
        {{.profile = true, .summarized = true}, false, Answer::OK, true},
        {{.profile = true, .type = ProfileType::Generic, .validated = true},
         false,
         Answer::OK,
         true},
    };
    for (const Case& c : cases) {
        apply(st, c.loaded);
        // Without this the "pro" of an earlier case would remain, and a later case could pass
        // without having proceeded.
        st.SumSource.clear();
        tp.dialogs.clear();
        // Queued only when it will be consumed; a spare answer would be left for a later question
        // and fail the scriptUsedUp check at the end.
        if (c.asks)
            tp.dialogs.answer(c.answer);
        main->mnuValidatePro_Click();
        if (c.asks) {
            ASSERT_EQ(tp.dialogs.messages().size(), 1u);
            EXPECT_EQ(tp.dialogs.last().text, question);
            EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
            EXPECT_FALSE(tp.dialogs.last().beepBefore);
        } else {
            EXPECT_TRUE(tp.dialogs.shown.empty());
        }
        EXPECT_EQ(st.SumSource, c.proceeds ? "pro" : "");
    }
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(MainWindow, StartsWithNothingLoadedAndTheSettingsRead) {
    // Set to true first, so that finding them false afterwards shows that the start clears them
    // and not that they were never set.
    st.SvyLoaded = st.ProLoaded = st.ProValidated = st.ProSummarized = true;
    start();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.appDir, dir.path());
    // The editor is held with a blank at its end. Neither this value nor the factor 1 below is the
    // fallback ("xdg-open " and 2), so both must come from the settings.
    EXPECT_EQ(st.textEditor, "ed ");
    EXPECT_EQ(st.dpiFactor, 1);
    EXPECT_FALSE(st.SvyLoaded || st.ProLoaded || st.ProValidated || st.ProSummarized);
    EXPECT_EQ(main->windowTitle(), "TAVO-Doreridoz Software:   Version  2.35R");
    // The casts give the list one element type, which the loop needs to deduce it. isHidden() asks
    // about the widget itself, so the result does not hang on whether its parent is on screen.
    for (QWidget* hidden : {(QWidget*)main->Frame1, (QWidget*)main->Frame2, (QWidget*)main->Frame3,
                            (QWidget*)main->Label20, (QWidget*)main->Command1})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    for (QLabel* l : {main->LblSP, main->LblPP, main->LblSPF, main->LblPPF, main->LblPsave,
                      main->LblPSS, main->LblPSD, main->LblPDC})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_EQ(main->Label20->text(), "n/a (file already exists)");
    EXPECT_EQ(main->Command1->toolTip(), " display detailed profile data file info ");
}

TEST_F(MainWindow, SettingsFilesThatCannotBeReadGiveTheDefaultsSilently) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no settings file
        const char* editor;
        double dpi;
    };
    // The order matters: "factor 4" leaves its editor and factor in the state, so the short file
    // after it shows that the defaults are set anew and not just left standing.
    const Case cases[] = {
        {"missing", nullptr, "xdg-open ", 2},
        {"factor 4", "t\r\n/usr/bin/gedit\r\nt\r\n/srv\r\nt, with, commas\r\n4\r\n",
         "/usr/bin/gedit ", 4},
        {"five lines", "t\r\n/usr/bin/gedit\r\nt\r\n/srv\r\nt\r\n", "xdg-open ", 2},
        {"line 6 not a number", "t\r\ned\r\nt\r\n/srv\r\nt\r\nfour\r\n", "xdg-open ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that does not exist is no error, so the first case needs no special
        // treatment.
        std::filesystem::remove(dir / common::SettingsFileName);
        if (c.text)
            dir.write(common::SettingsFileName, c.text);
        tp.dialogs.clear();
        // The settings are read during the start, so the file of the case must be in place, or
        // gone, before this call.
        start(false);
        EXPECT_EQ(st.textEditor, c.editor);
        EXPECT_EQ(st.dpiFactor, c.dpi);
        EXPECT_TRUE(tp.dialogs.shown.empty());
    }
}

TEST_F(MainWindow, MenusCarryTheirCaptionsInOrder) {
    start();
    // Each menu with its entries; a submenu shows as "> caption".
    const std::vector<std::pair<QMenu*, std::vector<QString>>> menus = {
        {main->mnuFIle,
         {"> Import Data File", "Edit or Validate Profile Data", "> Review or Modify Signal Data",
          "> Review or Modify Profile Data", "View / Print Project Output Files", "Exit"}},
        {main->mnuImport, {"Import a Survey Data File", "Import a Profile Data File"}},
        {main->mnuReviewSig,
         {"Calculate signal data statistics", "Display signal correlation structure",
          "Calculate survey location coordinate statistics", "Display sample site map(s)",
          "Display signal data histogram(s)", "Change signal data scale / recalculate PC vectors"}},
        {main->mnuRMPD,
         {"Calculate profile data statistics", "Delete one or more sites from profile data file",
          "Compress profile data file (data averaging)"}},
        {main->mnuMC,
         {"> Stochastic (Statistical) Methods", "> Deterministic (Functional) Methods"}},
        {main->mnuStoc,
         {"Profile Shape / Magnitude Analysis", "Standard Correlation Analysis",
          "VUZE Correlation Analysis", "Spatial MLR Analysis (Regression Modeling)"}},
        {main->mnuDet, {"Conductivity --> Salinity"}},
        {main->mnuH, {"About TAVO-Doreridoz", "> TAVO Interface Controls", "> OnLine Help"}},
        {main->mnuEIC, {"Temporarily reset default Text Editor", "> Redefine Printer DPI Value"}},
        {main->mnuRPDPI, {"300 DPI", "600 DPI", "1200 DPI"}},
        {main->mnuHelp,
         {"What is TAVO-Doreridoz", "Navigating the Main Menu", "Frequently asked Questions"}},
    };
    // Compares the entries in menu order, so a moved entry fails just as a renamed one does.
    for (const auto& [menu, expected] : menus) {
        std::vector<QString> seen;
        for (QAction* a : menu->actions()) {
            // Separators are actions too; skipping them leaves their place out of this test.
            if (a->isSeparator())
                continue;
            EXPECT_TRUE(a->isEnabled() && a->isVisible()) << a->text().toStdString();
            // An action that opens a submenu returns it from menu(), which is what earns it the ">
            // " mark.
            seen.push_back(a->menu() ? "> " + a->text() : a->text());
        }
        EXPECT_EQ(seen, expected) << menu->objectName().toStdString();
    }
    std::vector<QString> bar;
    for (QAction* a : main->menuBar()->actions())
        bar.push_back(a->text());
    EXPECT_EQ(bar, (std::vector<QString>{"File", "Doreridoz", "Help"}));
}

// Drives the banner by calling its timer routine directly, so the test neither waits nor depends
// on the event loop.
TEST_F(MainWindow, TheBannerTypesItsThreeLinesAndStops) {
    start();
    QTimer* t = main->banner()->timer();
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 10);
    // Must be taken before the first tick, while the labels still hold their whole texts; after it
    // Label1 is down to one character.
    const int total =
        main->Label1->text().size() + main->Label2->text().size() + main->Label3->text().size();
    main->banner()->Timer1_Timer();
    EXPECT_EQ(main->Label1->text().size(), 1);
    // A line stays hidden until its turn comes, so the second cannot show while the first is being
    // typed.
    EXPECT_TRUE(main->Label2->isHidden());
    // The bound keeps a timer that never stops from hanging the test: after the first tick it
    // allows one for each character and one more, and leaves early once the timer has stopped.
    for (int i = 0; i < total + 1 && t->isActive(); ++i)
        main->banner()->Timer1_Timer();
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(main->Label1->text(), "TAVO-Doreridoz");
    for (QLabel* l : {main->Label1, main->Label2, main->Label3}) {
        EXPECT_FALSE(l->isHidden());
        EXPECT_FALSE(l->text().isEmpty());
    }
}

// Both ways out, the menu entry and closing the window, must ask the same question once and
// respect a No.
TEST_F(MainWindow, ExitAsksAndNoKeepsEverythingLoaded) {
    start();
    apply(st, Both);
    // The null pointer stands for closing the window itself. It needs the cast so that both list
    // elements have the same type.
    for (auto exit : {&frmMain2::mnuExit_Click, static_cast<void (frmMain2::*)()>(nullptr)}) {
        tp.dialogs.clear();
        tp.dialogs.answer(Answer::No);
        if (exit)
            (main.get()->*exit)();
        else
            EXPECT_FALSE(main->close());
        // Exactly one message: an entry that asked and then closed the window, which asks again,
        // would fail here.
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text, "Do you really wish to Exit?");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Doreridoz");
        EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
        EXPECT_FALSE(tp.dialogs.last().beepBefore);
        EXPECT_EQ(tp.ended, 0);
        EXPECT_FALSE(main->isUnloaded());
        EXPECT_TRUE(st.SvyLoaded && st.ProLoaded && st.ProValidated);
    }
    // Yes comes last because it ends the program; the earlier rounds need it running.
    tp.dialogs.answer(Answer::Yes);
    main->mnuExit_Click();
    EXPECT_EQ(tp.ended, 1);
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(MainWindow, EditorResetForThisRunOnly) {
    start();
    const std::string question =
        "Note: you should use the VEDI program if you wish to perminantly\n"
        "change the default text editor used by all TAVO programs.\n"
        "\n"
        "However, you can temporarily reset the text editor now (for this session only).\n"
        "\n"
        "Would you like to temporarily reset the current, default text editor?";
    // Kept to compare at the end: the reset may change the state but not a byte of the settings
    // file.
    const std::string settings = dir.read(common::SettingsFileName);

    tp.dialogs.answer(Answer::No);
    main->mnusetDTE_Click();
    EXPECT_EQ(tp.dialogs.last().text, question);
    EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
    EXPECT_FALSE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(st.textEditor, "ed ");

    tp.dialogs.clear();
    // The dialog asks for an existing executable, so the test picks a program file it has made
    // itself.
    const rt::Path editor = dir.writeProgram("kate");
    // Two answers are queued in the order they are used: Yes for the question, then the path for
    // the file dialog.
    tp.dialogs.answer(Answer::Yes);
    tp.dialogs.answerFile(editor);
    main->mnusetDTE_Click();
    // Question, file dialog and closing note, in that order, which is why the dialog is looked up
    // at index 1.
    ASSERT_EQ(tp.dialogs.shown.size(), 3u);
    // A reference into the recorded dialogs, valid until the next clear().
    const auto& dlg = tp.dialogs.shown[1].file;
    EXPECT_EQ(dlg.filter, "Text Editor Programs (*.exe)|*.exe");
    // The programs of the system are offered, whatever their names.
    EXPECT_EQ(dlg.folder, "/usr/bin");
    // The filter text still speaks of *.exe, so this flag is what asks for programs by their being
    // executable.
    EXPECT_TRUE(dlg.executables);
    EXPECT_TRUE(dlg.mustExist);
    // The blank is added to the chosen path, giving it the same form as an editor read from the
    // settings.
    EXPECT_EQ(st.textEditor, editor.string() + " ");
    EXPECT_EQ(tp.dialogs.last().text, "Note: the new selected text editor is " + st.textEditor);

    // Cancelling the dialog leaves the editor in use, not a blank.
    tp.dialogs.clear();
    tp.dialogs.answer(Answer::Yes);
    // No path means the dialog was cancelled after the question had been answered with Yes.
    tp.dialogs.answerFile(std::nullopt);
    main->mnusetDTE_Click();
    EXPECT_EQ(st.textEditor, editor.string() + " ");
    // The question alone: a cancelled choice must not be followed by the note about a new editor.
    EXPECT_EQ(tp.dialogs.messages().size(), 1u);

    EXPECT_EQ(dir.read(common::SettingsFileName), settings);
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(MainWindow, PrinterResolutionForThisRunOnly) {
    start();
    const std::string settings = dir.read(common::SettingsFileName);
    struct Case {
        void (frmMain2::*handler)();
        double factor;
        const char* dpi;
    };
    // The factor is the resolution over 300, so 1200 gives 4. The order makes every case change
    // the value: the program starts at 1, then goes to 4, 1 and 2.
    const Case cases[] = {{&frmMain2::mnuDPI1200_Click, 4, "1200"},
                          {&frmMain2::mnuDPI300_Click, 1, "300"},
                          {&frmMain2::mnuDPI600_Click, 2, "600"}};
    for (const Case& c : cases) {
        tp.dialogs.clear();
        (main.get()->*c.handler)();
        EXPECT_EQ(st.dpiFactor, c.factor);
        expectOnlyMessage(
            std::string("The printer resolution has been temporarily redefined to be ") + c.dpi +
                " DPI",
            false);
    }
    EXPECT_EQ(dir.read(common::SettingsFileName), settings);
}

TEST_F(MainWindow, HelpEntriesOpenDocuments41To43) {
    start();
    const std::pair<void (frmMain2::*)(), const char*> cases[] = {{&frmMain2::mnuH1_Click, "41"},
                                                                  {&frmMain2::mnuH2_Click, "42"},
                                                                  {&frmMain2::mnuH3_Click, "43"}};
    // No help documents exist in the folder yet, so each entry must name the file it looked for,
    // which shows the number it is tied to.
    for (const auto& [handler, nn] : cases) {
        tp.dialogs.clear();
        (main.get()->*handler)();
        EXPECT_EQ(tp.dialogs.last().text,
                  "Warning!  File resource error.  TAVO can not find the following file:\n" +
                      (dir / "helpdocs" / ("hdoc" + std::string(nn) + ".rtf")).string());
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Doreridoz");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
    }
    // Once the document is there, the same entry opens the help window instead of warning.
    dir.write("helpdocs/hdoc42.rtf", "{\\rtf1 Menus.\\par}");
    main->mnuH2_Click();
    auto* help = st.windows.find<common::frmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "TAVO-Doreridoz:  OnLine Help Documentation");
}

TEST_F(MainWindow, AboutBoxOpensOnceWithoutAGuard) {
    start();
    main->mnuAbout_Click();
    auto* about = st.windows.find<frmAboutCal>();
    ASSERT_NE(about, nullptr);
    main->mnuAbout_Click();
    // The same pointer means the open window was brought back and no second one built.
    EXPECT_EQ(st.windows.find<frmAboutCal>(), about);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

namespace {
// Site ID, status code, X, Y, s1, z1 (Grid) or site ID, row, status code, X, Y, s1, z1.
const std::vector<std::vector<double>> gridSites = {{11, 0, 100.5, 200, 30, 0.1},
                                                    {12, 3, 101, 201.25, 31, 0.2},
                                                    {13, 1, 102, 202, 32, 0.3},
                                                    {14, 6, 103, 203, 33, 0.4}};
// The row number in second place moves the rest along by one: in the first record 21 is the site,
// 1 the row, 2 the code, and 300 and 400 the coordinates. Read with the Grid layout, the code
// would come out as 1.
const std::vector<std::vector<double>> transectSites = {
    {21, 1, 2, 300, 400, 30, 0.1}, {22, 1, 0, 301, 401, 31, 0.2}, {23, 2, 5, 302.5, 402, 32, 0.3}};
} // namespace

TEST_F(MainWindow, SiteMapTakesItsSitesFromTheColumnsOfTheSurveyType) {
    start();
    struct Case {
        const char* type;
        std::vector<std::vector<double>> data;
        std::vector<int> id, code;
        std::vector<double> x, y;
        // The highest design code, leaving out the user's own: the Grid codes 0, 3, 1 and 6 give
        // 3, not 6, while the Transect codes 2, 0 and 5 give 5.
        int highest;
        // True when a site carries the user's own design code, as the 6 in the Grid data does.
        bool user;
    };
    const Case cases[] = {
        {"Grid",
         gridSites,
         {11, 12, 13, 14},
         {0, 3, 1, 6},
         {100.5, 101, 102, 103},
         {200, 201.25, 202, 203},
         3,
         true},
        {"Transect",
         transectSites,
         {21, 22, 23},
         {2, 0, 5},
         {300, 301, 302.5},
         {400, 401, 402},
         5,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        st.surveyInfo.type = c.type;
        st.SvyData = c.data;
        // A fresh object for each case, so that sites of the previous survey cannot mix in.
        common::SiteMapSites s;
        ASSERT_TRUE(main->LoadSiteMapSites(s));
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.highestDesign, c.highest);
        EXPECT_EQ(s.userDesign, c.user);
    }
    EXPECT_TRUE(tp.dialogs.shown.empty());

    // The Transect records of the last case are still in place, so the refusal comes from the type
    // alone.
    st.surveyInfo.type = "Unknown";
    common::SiteMapSites s;
    EXPECT_FALSE(main->LoadSiteMapSites(s));
    expectOnlyMessage("Error! Corrupted Survey data file!", false);
}

TEST_F(MainWindow, SiteMapOfAnUnknownSurveyTypeOpensWithoutDesigns) {
    start();
    apply(st, Survey1);
    // The type is compared with its capital letter: "grid" counts as unknown although the records
    // are valid Grid data.
    st.surveyInfo.type = "grid";
    st.surveyInfo.sites = static_cast<int>(gridSites.size());
    st.SvyData = gridSites;
    // The message does not stop the entry: the map still opens, with the menus that depend on
    // design codes switched off.
    main->mnuSigMapShow_Click();
    expectOnlyMessage("Error! Corrupted Survey data file!", false);
    auto* map = st.windows.find<common::frmSiteMap>();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->mnusubSRS->menuAction()->isEnabled());
    EXPECT_FALSE(map->mnusubUGD->isEnabled());
}

TEST_F(MainWindow, SiteMapOpensBesideTheMainWindow) {
    start();
    apply(st, Survey1);
    st.surveyInfo.type = "Grid";
    // Filled in after apply(), which sets the survey flag and counts but no records.
    st.SvyData = gridSites;
    main->mnuSigMapShow_Click();
    auto* map = st.windows.find<common::frmSiteMap>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());
    // The offsets go through forms::px, like other form measures, and count from the main window's
    // position, so the map moves with it.
    EXPECT_EQ(map->pos(), main->pos() + QPoint(forms::px(700), forms::px(100)));
    // The entries are indexed from 0, so with a highest design of 3 index 2 is the last one
    // enabled and index 3 stays off. The 6 among the codes enables mnusubUGD instead.
    EXPECT_TRUE(map->mnusubRS[2]->isEnabled());
    EXPECT_FALSE(map->mnusubRS[3]->isEnabled());
    EXPECT_TRUE(map->mnusubUGD->isEnabled());
}
