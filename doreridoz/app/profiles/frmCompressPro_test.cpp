// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmCompressPro.h"
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "doreridoz/data/profile_files.h"
#include "doreridoz/data/profile_tools.h"
#include "forms/controls.h"
#include "runtime/files.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using namespace doreridoz;

namespace {

// Drives the depth compression window through the main window's menu and checks the boxes and
// frames it shows, the rows it leaves in the shared profile data and the captions on the main
// window. A test loads a made-up profile and opens the window, picks options or types into the
// boxes, runs the compression and reads the outcome from st.profile and main. Weights pass through
// the text of the boxes, so expected averages carry its five-decimal rounding. The helpers keep
// the order this needs: data first, then the window, then an emptied dialog list before the click.
constexpr const char* Done = "Profile data compression completed.";
// The leading space belongs to the mark, because the tests append it straight to the path.
constexpr const char* Cmprsd = " [cmprsd]";

// Sites 101, 102, ... of `depths` depths; column 3 holds 10, 20, 30, ... down the profile of
// every site, column 4 the site number.
ProfileData profile(int sites, int depths) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "Site"};
    d.ProUnits = {"#", "cm", "dS/m", "#"};
    // Rows run site by site and, inside a site, from shallow to deep, 30 cm apart from 15 cm. Site
    // 2 at its third depth is {102, 75, 30, 2}. A constant column 4 within a site lets a test see
    // that averaging leaves such a column unchanged.
    for (int s = 1; s <= sites; ++s)
        for (int k = 1; k <= depths; ++k)
            d.ProData.push_back({100.0 + s, 15.0 + 30 * (k - 1), 10.0 * k, 1.0 * s});
    return d;
}

// Fixture that keeps a pointer to the open compression window. The pointer does not own the
// window: once Done has closed it, w has to be fetched again through reopen() before it is used.
struct CompressPro : doreridoz::testing::Program {
    frmCompressPro* w = nullptr;

    void SetUp() override {
        dir.write("data/Farm1/notes.txt", "notes");
        start();
    }
    void load(const ProfileData& d, int sites, int depths) {
        loadProfile(d, sites, depths, ProfileType::Generic);
    }
    // The data must be loaded before the window opens, since the boxes are filled for the depth
    // count found at that moment.
    void open(int sites, int depths) {
        load(profile(sites, depths), sites, depths);
        reopen();
    }
    // Opens the window over whatever data are in memory, which lets a test compress data that are
    // already compressed. A failed ASSERT leaves just this helper, not the test that called it.
    void reopen() {
        main->mnuProCompress_Click();
        w = st.windows.find<frmCompressPro>();
        ASSERT_NE(w, nullptr);
    }
    // isVisibleTo answers for the window's own layout, whether or not the window itself is on
    // screen. A control inside a hidden frame counts as not shown.
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    // Reads all six boxes, hidden ones included, so the expected lists also pin the "0.0" that
    // boxes beyond the depth count hold.
    static QStringList texts(const std::array<forms::TextBox*, 6>& boxes) {
        QStringList l;
        for (const forms::TextBox* b : boxes)
            l << b->text();
        return l;
    }
    int visible(const std::array<forms::TextBox*, 6>& boxes) const {
        int n = 0;
        for (const forms::TextBox* b : boxes)
            n += shown(b) ? 1 : 0;
        return n;
    }
    // Earlier dialogs are dropped first, so that expectOnlyMessage judges this compression alone.
    void compress() {
        tp.dialogs.clear();
        w->cmdCompress_Click();
    }
    rt::Path project() const { return dir.path() / "data" / "Farm1"; }
};

// With four depths a bulk weight is 1/4. The zones split the depths two and two, giving 1/2 inside
// a zone and 0 outside it.
TEST_F(CompressPro, OpensOnEqualBulkWeightsForTheDepthCount) {
    open(3, 4);
    EXPECT_EQ(w->windowTitle(), "Profile Data Compression");
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1000), forms::px(500)));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->optD1equal->isChecked());
    EXPECT_TRUE(w->optD2equal->isChecked());
    for (QWidget* chosen : {static_cast<QWidget*>(w->Option1), static_cast<QWidget*>(w->optD1equal),
                            static_cast<QWidget*>(w->optD2equal)})
        EXPECT_EQ(forms::foreColour(chosen), forms::qbColor(9))
            << chosen->objectName().toStdString();
    EXPECT_EQ(forms::foreColour(w->Option2), forms::qbColor(0));
    EXPECT_TRUE(shown(w->frameD1));
    EXPECT_FALSE(shown(w->frameD2));
    EXPECT_FALSE(shown(w->frameFS));
    EXPECT_TRUE(w->Option2->isEnabled());
    EXPECT_EQ(texts(w->txtAveD),
              (QStringList{"0.25000", "0.25000", "0.25000", "0.25000", "0.0", "0.0"}));
    EXPECT_EQ(visible(w->txtAveD), 4);
    EXPECT_FALSE(shown(w->lblAveD[4]));
    EXPECT_EQ(w->txtMP1->text(), "1");
    EXPECT_EQ(texts(w->txtUD),
              (QStringList{"0.50000", "0.50000", "0.00000", "0.00000", "0.0", "0.0"}));
    EXPECT_EQ(texts(w->txtLD),
              (QStringList{"0.00000", "0.00000", "0.50000", "0.50000", "0.0", "0.0"}));
    EXPECT_EQ(w->txtMP2a->text(), "1");
    EXPECT_EQ(w->txtMP2b->text(), "2");
    EXPECT_EQ(w->cmdDone->text(), "Cancel");

    // Weight modes refill their frame; switching frames keeps what the boxes hold.
    w->optD1linear->select();
    EXPECT_EQ(forms::foreColour(w->optD1linear), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->optD1equal), forms::qbColor(0));
    // Linear weights fall by one step per depth and are divided by their sum: 4, 3, 2, 1 over 10.
    EXPECT_EQ(texts(w->txtAveD),
              (QStringList{"0.40000", "0.30000", "0.20000", "0.10000", "0.0", "0.0"}));
    // A value that no weight mode would produce, so finding it again after the trip to the zone
    // frame and back proves the boxes were not refilled.
    w->txtAveD[0]->setText("0.45");
    w->Option2->select();
    EXPECT_FALSE(shown(w->frameD1));
    EXPECT_TRUE(shown(w->frameD2));
    EXPECT_EQ(forms::foreColour(w->Option2), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->Option1), forms::qbColor(0));
    w->optD2custom->select();
    // Custom mode empties the boxes of the four depths in use and leaves the unused two at "0.0".
    EXPECT_EQ(texts(w->txtUD), (QStringList{"", "", "", "", "0.0", "0.0"}));
    w->Option1->select();
    EXPECT_EQ(w->txtAveD[0]->text(), "0.45");
    w->optD1custom->select();
    EXPECT_EQ(texts(w->txtAveD), (QStringList{"", "", "", "", "0.0", "0.0"}));
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

// Five depths give 2.5 depths to a zone: a whole depth weighs 1/2.5 = 0.4, and the shared third
// depth weighs 0.5/2.5 = 0.2 in both zones.
TEST_F(CompressPro, TwoDepthsCannotBecomeTwoZonesAndFiveShareTheMiddleDepth) {
    open(3, 2);
    EXPECT_FALSE(w->Option2->isEnabled());
    EXPECT_EQ(texts(w->txtAveD), (QStringList{"0.50000", "0.50000", "0.0", "0.0", "0.0", "0.0"}));
    w->close();

    open(3, 5);
    w->Option2->select();
    EXPECT_EQ(texts(w->txtUD),
              (QStringList{"0.40000", "0.40000", "0.20000", "0.00000", "0.00000", "0.0"}));
    EXPECT_EQ(texts(w->txtLD),
              (QStringList{"0.00000", "0.00000", "0.20000", "0.40000", "0.40000", "0.0"}));
    EXPECT_EQ(visible(w->txtUD), 5);
    EXPECT_FALSE(shown(w->lbl2D[5]));
}

// The example of a linear bulk average: 0.4 x 10 + 0.3 x 20 + 0.2 x 30 + 0.1 x 40 = 20.
TEST_F(CompressPro, FourDepthsLinearCompressToTwentyAndMarkTheData) {
    open(3, 4);
    w->optD1linear->select();
    w->txtMP1->setText("45");
    compress();
    expectOnlyMessage(Done, false);
    ASSERT_EQ(st.profile.ProData.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // The site ID is carried over and the typed midpoint replaces the sample depth. The other
        // two columns are weighted sums, hence the tolerance for them.
        const auto& row = st.profile.ProData[static_cast<std::size_t>(s)];
        EXPECT_EQ(row[0], 101 + s);
        EXPECT_EQ(row[1], 45);
        EXPECT_NEAR(row[2], 20, 1e-12);
        EXPECT_NEAR(row[3], s + 1, 1e-12);
    }
    // Exact equality holds because the weights are read back from texts such as "0.40000", not
    // from the division that produced them.
    EXPECT_EQ(w->weights(), (std::vector<std::vector<double>>{{0.4, 0.3, 0.2, 0.1}}));
    EXPECT_EQ(main->LblPSD->text(), "1");
    EXPECT_EQ(main->LblPSS->text(), "3");
    EXPECT_EQ(main->LblPDC->text(), "4");
    EXPECT_EQ(main->LblPPF->text(), QString("C:\\data\\Farm1\\cores.pro") + Cmprsd);
    // The data in memory no longer match any file.
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(1));
    EXPECT_FALSE(w->cmdCompress->isEnabled());
    EXPECT_EQ(w->cmdDone->text(), "Done");
    // Naming the output comes first: the file frame appears after a compression, but its Save
    // button stays hidden until a file has been chosen.
    EXPECT_TRUE(shown(w->frameFS));
    EXPECT_FALSE(shown(w->cmdFSave));
    EXPECT_EQ(st.profile.ProLabel, profile(1, 1).ProLabel);
}

TEST_F(CompressPro, TwoZonesGiveTwoRowsPerSite) {
    open(2, 6);
    w->Option2->select();
    compress();
    expectOnlyMessage(Done, false);
    ASSERT_EQ(st.profile.ProData.size(), 4u);
    // The plain means are 20 and 50. Weights of 0.33333 give 19.9998 and 49.9995, so the
    // comparison below allows 1e-3.
    const double upper = (10 + 20 + 30) / 3.0, lower = (40 + 50 + 60) / 3.0;
    // A site gives its upper row, then its lower one, with the default midpoints 1 and 2 in the
    // depth column.
    const double expected[4][4] = {
        {101, 1, upper, 1}, {101, 2, lower, 1}, {102, 1, upper, 2}, {102, 2, lower, 2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(st.profile.ProData[r][c], expected[r][c], 1e-3) << r << "," << c;
    EXPECT_EQ(main->LblPSD->text(), "2");
}

TEST_F(CompressPro, ChecksRefuseInOrderAndLeaveEverythingAsItWas) {
    open(2, 6);
    // Six equal weights of 0.16667 sum to 1.00002, within the tolerance.
    EXPECT_EQ(texts(w->txtAveD), QStringList(6, "0.16667"));
    // Built by the same call as the loaded data, so it stands for the state before any
    // compression.
    const ProfileData before = profile(2, 6);
    w->optD1custom->select();
    // Several cases break two rules at once to fix the order of the checks: midpoint, then
    // non-numeric weights, then negative ones, then the sum. The weights -0.1 and five times 0.2
    // add up to 0.9, yet the negative weight is what gets reported.
    const struct {
        const char* name;
        QStringList weights;
        const char* midpoint;
        const char* message;
    } cases[] = {
        {"empty custom", {"", "", "", "", "", ""}, "1", weightNonNumericMessage},
        {"midpoint first", {"", "", "", "", "", ""}, "mid", midpointNonNumericMessage},
        {"empty midpoint", {"1", "0", "0", "0", "0", "0"}, "", midpointNonNumericMessage},
        {"negative before sum",
         {"-0.1", "0.2", "0.2", "0.2", "0.2", "0.2"},
         "1",
         weightNegativeMessage},
        {"negative and short", {"-0.1", "0.2", "0", "0", "0", "0"}, "1", weightNegativeMessage},
        {"sum", {"0.5", "0.4", "0", "0", "0", "0"}, "1", weightSumMessage},
        {"comma", {"0,5", "0,5", "0", "0", "0", "0"}, "1", weightNonNumericMessage},
    };
    // The cases share one window, so a later case also shows that the refusal before it left the
    // window usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 6; ++k)
            w->txtAveD[k]->setText(c.weights[k]);
        w->txtMP1->setText(c.midpoint);
        compress();
        expectOnlyMessage(c.message, true);
        EXPECT_EQ(st.profile.ProData, before.ProData);
        EXPECT_EQ(main->LblPSD->text(), "6");
        EXPECT_EQ(main->LblPPF->text(), "C:\\data\\Farm1\\cores.pro");
        EXPECT_EQ(main->LblPsave->text(), "n/a (file already exists)");
        EXPECT_TRUE(w->cmdCompress->isEnabled());
        EXPECT_FALSE(shown(w->frameFS));
    }
    // The zone frame checks its two midpoints and both zones.
    w->Option2->select();
    w->txtMP2b->setText("deep");
    compress();
    expectOnlyMessage(midpointNonNumericMessage, true);
    w->txtMP2b->setText("2");
    // The lower zone now sums to 0.33333 + 0.33333 + 0.2 = 0.86666 while the upper one is still
    // valid, so the refusal must come from the second zone.
    w->txtLD[5]->setText("0.2");
    compress();
    expectOnlyMessage(weightSumMessage, true);

    // Refills the bulk boxes, which still hold the "0,5" of the last case. The wrong lower weight
    // stays in the hidden zone frame and must not stop a bulk compression.
    w->optD1equal->select();
    w->Option1->select();
    compress();
    expectOnlyMessage(Done, false);
    EXPECT_EQ(st.profile.ProData.size(), 2u);
}

// Typed weights and midpoints are read with "." whatever the locale: read through the machine's
// locale, "0.5" would be no number or the wrong one under a decimal-comma locale.
TEST_F(CompressPro, TypedWeightsAndMidpointsAreReadWithAPointWhateverTheLocale) {
    // A default-constructed QLocale copies the current default, kept here to be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open(2, 2);
    w->optD1custom->select();
    w->txtAveD[0]->setText("0.75");
    w->txtAveD[1]->setText("0.25");
    w->txtMP1->setText("22.5");
    compress();
    // The default locale is shared by the whole process, so it is restored before the checks and
    // does not reach later tests.
    QLocale::setDefault(before);
    expectOnlyMessage(Done, false);
    EXPECT_EQ(st.profile.ProData[0][1], 22.5);
    // 12.5; these weights and values are exact in binary, so no tolerance is needed.
    EXPECT_EQ(st.profile.ProData[0][2], 0.75 * 10 + 0.25 * 20);
}

// The caption carries " [cmprsd]" once: appended at each compression, the mark would show twice on
// a file compressed in two steps.
TEST_F(CompressPro, TheCompressedMarkIsAppendedOnce) {
    open(2, 6);
    w->Option2->select();
    compress();
    // Done closes the window, leaving w without a window until reopen() sets it again.
    w->cmdDone_Click();
    EXPECT_EQ(st.windows.find<frmCompressPro>(), nullptr);
    reopen();
    EXPECT_FALSE(w->Option2->isEnabled()); // two depths now
    compress();
    expectOnlyMessage(Done, false);
    EXPECT_EQ(main->LblPSD->text(), "1");
    EXPECT_EQ(main->LblPPF->text(), QString("C:\\data\\Farm1\\cores.pro") + Cmprsd);
    EXPECT_EQ(st.profile.ProData.size(), 2u);
    // Upper and lower halves averaged equally give the mean of the profile.
    EXPECT_NEAR(st.profile.ProData[0][2], 35, 1e-3);
}

TEST_F(CompressPro, SavingWritesTheCompressedDataAndAFailureChangesNothing) {
    open(2, 3);
    compress();
    // The folder "missing" was not created, so choosing the name succeeds and the write fails.
    const rt::Path bad = project() / "missing" / "bulk.pro";
    // The answer is queued before the click that opens the dialog.
    tp.dialogs.answerFile(bad);
    w->cmdSpecName_Click();
    EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
    EXPECT_EQ(tp.dialogs.shown.back().file.folder, project());
    EXPECT_TRUE(shown(w->cmdFSave));
    EXPECT_EQ(w->focusWidget(), w->cmdFSave) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->cmdFSave_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
    // A file that was not written is not named, and Save stays offered.
    EXPECT_EQ(main->LblPPF->text(), QString("C:\\data\\Farm1\\cores.pro") + Cmprsd);
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_TRUE(shown(w->cmdFSave));

    const rt::Path out = project() / "bulk.pro";
    tp.dialogs.answerFile(out);
    w->cmdSpecName_Click();
    tp.dialogs.clear();
    w->cmdFSave_Click();
    expectOnlyMessage(out.string() + " created and saved.", false);
    EXPECT_EQ(main->LblPPF->text(), QString::fromStdString(out.string()));
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
    EXPECT_FALSE(shown(w->cmdFSave));
    // Reading the file back checks its contents, with the counts of the compressed data: two sites
    // of one depth.
    const ProReadResult back = readProFile(out);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.file.sites, 2);
    EXPECT_EQ(back.file.depths, 1);
    EXPECT_EQ(back.file.type, ProfileType::Generic);
    ASSERT_EQ(back.file.data.ProData.size(), 2u);
    EXPECT_EQ(back.file.data.ProData[1][0], 102);
    EXPECT_DOUBLE_EQ(back.file.data.ProData[1][2], 19.9998); // three weights of 0.33333

    // Cancelling the dialog hides Save and writes nothing.
    tp.dialogs.answerFile(std::nullopt);
    w->cmdSpecName_Click();
    EXPECT_FALSE(shown(w->cmdFSave));
    EXPECT_TRUE(w->outputPath().empty());
}

// A compression closes the removal and editing windows: holding the old depth count, their site
// list and row pager would read past the end of the smaller data.
TEST_F(CompressPro, ACompressionClosesTheRemovalAndEditingWindows) {
    // Eighteen rows shrink to six, so row numbers 7 to 18 known to the two other windows would no
    // longer exist.
    open(6, 3);
    main->mnuProDelete_Click();
    ASSERT_NE(st.windows.find<frmRemoveSite>(), nullptr);
    st.windows.show<frmDataEdit>([this] { return new frmDataEdit(st, *main, *main); });
    ASSERT_NE(st.windows.find<frmDataEdit>(), nullptr);
    compress();
    EXPECT_EQ(st.windows.find<frmRemoveSite>(), nullptr);
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
    EXPECT_NE(st.windows.find<frmCompressPro>(), nullptr);
    // Opened again, the removal window lists the sites of the compressed data.
    main->mnuProDelete_Click();
    frmRemoveSite* r = st.windows.find<frmRemoveSite>();
    ASSERT_NE(r, nullptr);
    // Six sites and one entry ahead of them, which puts site 106 at index 6.
    EXPECT_EQ(r->comboSite->count(), 7);
    EXPECT_EQ(r->comboSite->itemText(6), "106");
}

TEST_F(CompressPro, HelpNamesDocument89) {
    open(2, 2);
    tp.dialogs.clear();
    // Goes through the button's click signal, so the connection is tested as well as the handler.
    // The help file is absent here, and the warning reveals which document was asked for.
    w->cmdHelp->click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir.path() / "helpdocs" / "hdoc89.rtf").string());
}

} // namespace
