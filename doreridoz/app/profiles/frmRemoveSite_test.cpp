// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmCompressPro.h"
#include "testing/other_write.h"
#include "testing/tempdir.h"
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "doreridoz/data/profile_files.h"
#include "forms/controls.h"
#include "runtime/files.h"
#include "doreridoz/app/testfixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

using namespace doreridoz;
using forms::Answer;

namespace {

constexpr const char* Title = "TAVO-Doreridoz";
constexpr const char* FiveSites =
    "Note: This procedure can only be invoked on Profile data files with more than 5 sites.";
constexpr const char* AtTheMinimum = "Note. Profile data files must contain 5 or more sites.\n"
                                     "No additional sites can be deleted from this file.";

// Sites with IDs 101, 102, ... of `depths` depths; column 3 holds 10 x site + depth.
ProfileData profile(int sites, int depths) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP"};
    d.ProUnits = {"#", "cm", "dS/m", "%"};
    d.ProFlags = {2, 1, 2, 200};
    for (int s = 1; s <= sites; ++s)
        for (int k = 1; k <= depths; ++k)
            d.ProData.push_back({100.0 + s, 15.0 + 30 * (k - 1), 10.0 * s + k, 40});
    return d;
}

struct RemoveSite : doreridoz::testing::Program {
    frmRemoveSite* w = nullptr;

    void SetUp() override {
        dir.write("data/Farm1/notes.txt", "notes");
        start();
    }
    void load(const ProfileData& d, int sites, int depths) {
        loadProfile(d, sites, depths, ProfileType::Vuze);
    }
    // Loads the profile and opens the window from the main window's menu entry.
    void open(int sites, int depths) {
        load(profile(sites, depths), sites, depths);
        main->mnuProDelete_Click();
        w = st.windows.find<frmRemoveSite>();
        ASSERT_NE(w, nullptr);
    }
    QStringList listed() const {
        QStringList l;
        for (int i = 0; i < w->comboSite->count(); ++i)
            l << w->comboSite->itemText(i);
        return l;
    }
    // Chooses the k-th site of the list and confirms its removal with `answer`.
    void remove(int k, Answer answer = Answer::Yes) {
        w->comboSite->setListIndex(k);
        tp.dialogs.clear();
        tp.dialogs.answer(answer);
        w->cmdRemoveS_Click();
    }
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    rt::Path project() const { return dir.path() / "data" / "Farm1"; }
};

TEST_F(RemoveSite, TheMenuGuardKeepsFiveSitesAndOpensTheWindowFromSix) {
    load(profile(5, 2), 5, 2);
    tp.dialogs.clear();
    main->mnuProDelete_Click();
    expectOnlyMessage(FiveSites, true);
    EXPECT_EQ(st.windows.find<frmRemoveSite>(), nullptr);

    open(6, 2);
    EXPECT_EQ(w->windowTitle(),
              "Remove one or more calibration sites from the current Profile data file");
    EXPECT_EQ(listed(), (QStringList{"none", "101", "102", "103", "104", "105", "106"}));
    EXPECT_EQ(w->comboSite->currentIndex(), 0);
    EXPECT_FALSE(w->cmdRemoveS->isEnabled());
    EXPECT_FALSE(shown(w->frameFS));
    EXPECT_FALSE(shown(w->cmdFSave));
    EXPECT_EQ(w->cmdDone->text(), "Cancel");
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1000), forms::px(500)));

    // Choosing a site offers the removal; "none" takes it back.
    w->comboSite->setListIndex(2);
    EXPECT_TRUE(w->cmdRemoveS->isEnabled());
    w->comboSite->setListIndex(0);
    EXPECT_FALSE(w->cmdRemoveS->isEnabled());
}

TEST_F(RemoveSite, RemovingOneOfSixLeavesFiveWithTheNote) {
    open(6, 2);
    remove(3);
    ASSERT_EQ(tp.dialogs.messages().size(), 2u);
    const auto question = tp.dialogs.messages()[0];
    EXPECT_EQ(question.text, "Please confirm.  Delete site  103?");
    EXPECT_EQ(question.buttons, forms::Buttons::YesNo);
    EXPECT_EQ(question.title, Title);
    const auto note = tp.dialogs.messages()[1];
    EXPECT_EQ(note.text, AtTheMinimum);
    EXPECT_TRUE(note.beepBefore);
    EXPECT_EQ(note.buttons, forms::Buttons::OK);

    ProfileData left = profile(6, 2);
    left.ProData.erase(left.ProData.begin() + 4, left.ProData.begin() + 6);
    EXPECT_EQ(st.profile.ProData, left.ProData);
    EXPECT_EQ(st.profile.ProLabel, left.ProLabel);
    EXPECT_EQ(main->LblPSS->text(), "5");
    EXPECT_EQ(main->LblPSD->text(), "2");
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(1));
    EXPECT_EQ(main->LblPPF->text(), "C:\\data\\Farm1\\cores.pro");
    EXPECT_FALSE(shown(w->Frame1));
    EXPECT_TRUE(shown(w->frameFS));
    EXPECT_FALSE(shown(w->cmdFSave));
    EXPECT_EQ(w->cmdDone->text(), "Finished");
    EXPECT_EQ(w->siteCount(), 5);

    // The main window no longer offers the removal.
    w->cmdDone_Click();
    EXPECT_EQ(st.windows.find<frmRemoveSite>(), nullptr);
    tp.dialogs.clear();
    main->mnuProDelete_Click();
    expectOnlyMessage(FiveSites, true);
}

TEST_F(RemoveSite, FirstAndLastSitesGoAndNoKeepsEverything) {
    open(8, 3);
    remove(1, Answer::No);
    EXPECT_EQ(st.profile.ProData, profile(8, 3).ProData);
    EXPECT_EQ(main->LblPSS->text(), "8");
    EXPECT_EQ(main->LblPsave->text(), "n/a (file already exists)");
    EXPECT_EQ(w->comboSite->count(), 9);
    EXPECT_EQ(w->cmdDone->text(), "Cancel");

    remove(1);
    EXPECT_EQ(tp.dialogs.messages().size(), 1u); // the question only: 7 sites remain
    EXPECT_EQ(listed(), (QStringList{"none", "102", "103", "104", "105", "106", "107", "108"}));
    EXPECT_EQ(w->comboSite->currentIndex(), 0);
    EXPECT_FALSE(w->cmdRemoveS->isEnabled());
    EXPECT_TRUE(shown(w->frameFS));
    EXPECT_TRUE(shown(w->Frame1));
    EXPECT_EQ(w->cmdDone->text(), "Finished");

    remove(7);
    EXPECT_EQ(tp.dialogs.messages()[0].text, "Please confirm.  Delete site  108?");
    EXPECT_EQ(listed(), (QStringList{"none", "102", "103", "104", "105", "106", "107"}));
    ProfileData left = profile(8, 3);
    left.ProData.erase(left.ProData.end() - 3, left.ProData.end());
    left.ProData.erase(left.ProData.begin(), left.ProData.begin() + 3);
    EXPECT_EQ(st.profile.ProData, left.ProData);
    EXPECT_EQ(main->LblPSS->text(), "6");
}

// The saved file byte for byte: header with the counts shown in the main window, quoted
// labels and units, the flags as they stand, then each row rounded to five decimals and
// printed as numbers three blanks apart, CR LF line ends.
TEST_F(RemoveSite, SavedFileMatchesTheHandMadeOne) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Depth", "ECe", "SP"};
    d.ProUnits = {"#", "cm", "dS/m", "%"};
    d.ProFlags = {-1, 2, 2, 0};
    for (int s = 1; s <= 6; ++s)
        d.ProData.push_back({static_cast<double>(s), 30, 1.0 * s, 40});
    d.ProData[0] = {1, 30, 2.1234567, -0.5};
    d.ProData[2] = {3, 30, 0.000012, 1234.5};
    d.ProData[5] = {6, 30, -0.25, 12.000004};
    load(d, 6, 1);
    main->mnuProDelete_Click();
    w = st.windows.find<frmRemoveSite>();
    ASSERT_NE(w, nullptr);
    remove(4);

    const rt::Path out = project() / "fewer.pro";
    tp.dialogs.clear();
    tp.dialogs.answerFile(out);
    w->cmdSpecName_Click();
    EXPECT_EQ(w->focusWidget(), w->cmdFSave) << "a name chosen, saving is the next step";
    ASSERT_EQ(tp.dialogs.shown.size(), 1u);
    EXPECT_EQ(tp.dialogs.shown[0].kind, "save"); // asks before replacing a file
    EXPECT_EQ(tp.dialogs.shown[0].file.filter, "Profile Files (*.pro)|*.pro");
    EXPECT_EQ(tp.dialogs.shown[0].file.folder, project());
    EXPECT_TRUE(shown(w->cmdFSave));
    EXPECT_FALSE(rt::fileExists(out)); // a name alone writes nothing

    tp.dialogs.clear();
    w->cmdFSave_Click();
    expectOnlyMessage(out.string() + " created and saved.", false);
    const std::string expected = "\"vuze\",5,1,4\r\n"
                                 "\"Site ID\",\"Depth\",\"ECe\",\"SP\"\r\n"
                                 "\"#\",\"cm\",\"dS/m\",\"%\"\r\n"
                                 "-1,2,2,0\r\n"
                                 " 1     30     2.12346    -.5 \r\n"
                                 " 2     30     2     40 \r\n"
                                 " 3     30     1E-05     1234.5 \r\n"
                                 " 5     30     5     40 \r\n"
                                 " 6     30    -.25     12 \r\n";
    EXPECT_EQ(rt::readFile(out, tavotest::AnyTestFile).value_or("<missing>"), expected);
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
    EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(1));
    EXPECT_EQ(main->LblPPF->text(), QString::fromStdString(out.string()));
    EXPECT_FALSE(shown(w->cmdFSave));
    // Flags are written as they stand, never changed by saving.
    EXPECT_EQ(st.profile.ProFlags.TextureKind, -1);
}

TEST_F(RemoveSite, SavingAgainAfterAnotherRemovalReplacesTheFile) {
    open(7, 1);
    const rt::Path out = project() / "fewer.pro";
    remove(1);
    tp.dialogs.answerFile(out);
    w->cmdSpecName_Click();
    w->cmdFSave_Click();
    remove(1);
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    tp.dialogs.answerFile(out);
    w->cmdSpecName_Click();
    w->cmdFSave_Click();
    const ProReadResult back = readProFile(out);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.file.sites, 5);
    EXPECT_EQ(back.file.data.ProData, st.profile.ProData);
    EXPECT_EQ(main->LblPPF->text(), QString::fromStdString(out.string()));
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
}

// The name is chosen first and saved to later: a file another program (a second copy, a
// colleague) writes under it meanwhile is asked about, and No keeps it and saves nothing.
TEST_F(RemoveSite, AFileAnotherProgramWroteAfterTheNameWasChosenIsAskedAbout) {
    open(7, 1);
    const rt::Path out = project() / "fewer.pro";
    dir.write("data/Farm1/fewer.pro", "mine\r\n");
    remove(1);
    tp.dialogs.answerFile(out);
    w->cmdSpecName_Click();
    tavotest::otherProgramSaves(out, "theirs\r\n");
    tp.dialogs.clear();
    tp.dialogs.answer(Answer::No);
    w->cmdFSave_Click();
    ASSERT_GE(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text,
              "\"fewer.pro\" was changed by another program at 14:02:11 on 16/12/2026 since it "
              "was chosen to be replaced.\nReplace it? Yes replaces it with this program's "
              "data; No keeps it and saves nothing.");
    EXPECT_EQ(tp.dialogs.messages().back().text,
              "You chose to keep \"fewer.pro\" as another program wrote it.\nNothing was saved. "
              "The profile data have not been saved.");
    EXPECT_EQ(dir.read("data/Farm1/fewer.pro"), "theirs\r\n");
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_TRUE(shown(w->cmdFSave)) << "saving is still offered";
}

// A failed save must not go on as if it had worked (the main window naming a file that was
// never written, the Save button gone): the labels stay and Save stays offered.
TEST_F(RemoveSite, AFailedSaveLeavesTheLabelsAndOffersSaveAgain) {
    open(6, 2);
    remove(2);
    const rt::Path bad = project() / "no such folder" / "fewer.pro";
    tp.dialogs.answerFile(bad);
    w->cmdSpecName_Click();
    tp.dialogs.clear();
    w->cmdFSave_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_EQ(msgs[0].title, Title);
    EXPECT_EQ(msgs[0].text.find(" created and saved."), std::string::npos);
    EXPECT_FALSE(rt::fileExists(bad));
    EXPECT_EQ(main->LblPPF->text(), "C:\\data\\Farm1\\cores.pro");
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_TRUE(shown(w->cmdFSave));

    // The user picks a good name and tries again.
    const rt::Path good = project() / "fewer.pro";
    tp.dialogs.answerFile(good);
    w->cmdSpecName_Click();
    w->cmdFSave_Click();
    EXPECT_TRUE(rt::fileExists(good));
    EXPECT_EQ(main->LblPPF->text(), QString::fromStdString(good.string()));
}

TEST_F(RemoveSite, ACancelledDialogHidesSaveAndForgetsTheEarlierName) {
    open(6, 1);
    remove(1);
    tp.dialogs.answerFile(project() / "first.pro");
    w->cmdSpecName_Click();
    EXPECT_TRUE(shown(w->cmdFSave));
    tp.dialogs.answerFile(std::nullopt);
    w->cmdSpecName_Click();
    EXPECT_FALSE(shown(w->cmdFSave));
    EXPECT_TRUE(w->outputPath().empty());
    EXPECT_FALSE(rt::fileExists(project() / "first.pro"));
}

// An editing window opened before a removal paged by the old row count and read past the
// end of the smaller data. The removal closes it.
TEST_F(RemoveSite, ARemovalClosesAnOpenEditingWindowButNotTheCompressionWindow) {
    open(7, 2);
    auto* edit = st.windows.show<frmDataEdit>([this] { return new frmDataEdit(st, *main, *main); });
    ASSERT_NE(edit, nullptr);
    main->mnuProCompress_Click();
    ASSERT_NE(st.windows.find<frmCompressPro>(), nullptr);
    remove(7);
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
    EXPECT_NE(st.windows.find<frmRemoveSite>(), nullptr);
    // The compression window reads the site count when it compresses: all 6 sites go in.
    frmCompressPro* c = st.windows.find<frmCompressPro>();
    ASSERT_NE(c, nullptr);
    tp.dialogs.clear();
    c->cmdCompress_Click();
    EXPECT_EQ(st.profile.ProData.size(), 6u);
    EXPECT_EQ(st.profile.ProData[5][0], 106);
}

TEST_F(RemoveSite, HelpNamesDocument88) {
    open(6, 1);
    tp.dialogs.clear();
    w->Command5->click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir.path() / "helpdocs" / "hdoc88.rtf").string());
}

} // namespace

// The save is recorded before the saved message, and the window goes quietly: a window closed
// while the message is up (a screen reader reaches its Done) is left as it is once the message is
// answered, and the file is still named in the main window.
TEST_F(RemoveSite, AWindowClosedWhileItsSavedMessageIsUpIsNotTouched) {
    const rt::Path out = project() / "saved.pro";
    const auto saveWhileClosing = [&](auto* win) {
        QPointer<forms::FormWindow> window(win);
        tp.dialogs.answerFile(out);
        win->cmdSpecName_Click();
        tp.dialogs.clear();
        using Window = std::remove_pointer_t<decltype(win)>;
        tp.dialogs.pressWhileShown(QPointer<Window>(win), &Window::cmdDone_Click);
        win->cmdFSave_Click();
        tp.dialogs.whileShown = nullptr;
        expectOnlyMessage(out.string() + " created and saved.", false);
        // Deleted once the handler that asked has finished on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(rt::fileExists(out));
        EXPECT_EQ(main->LblPPF->text(), QString::fromStdString(out.string()));
        EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
        std::filesystem::remove(out);
    };
    {
        SCOPED_TRACE("removal");
        open(6, 1);
        remove(1);
        saveWhileClosing(w);
    }
    {
        SCOPED_TRACE("compression");
        load(profile(6, 2), 6, 2);
        main->mnuProCompress_Click();
        frmCompressPro* c = st.windows.find<frmCompressPro>();
        ASSERT_NE(c, nullptr);
        saveWhileClosing(c);
    }
}
