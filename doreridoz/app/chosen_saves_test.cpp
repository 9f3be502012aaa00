// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping another program's files at the question, or giving a waiting save up to end the
// program, is the user's own choice, whichever step saves and however it saves: a group of a
// run's files, a copy the user saves, a group made by a core's pass, a file written through a
// writer's save. The choice is told as such, every kept file named, or not at all.
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "forms/dialogs_detail.h"
#include "forms/kept_messages.h"
#include "forms/lifetime.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "testing/other_write.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace doreridoz;
using doreridoz::testing::MergedCalibration;

namespace {

// A step that has saved its files once, in this program's name.
struct Ready {
    std::vector<rt::Path> files; // in the order the step saves them
    std::function<void()> again; // the step's save, asked again
};

struct Kind {
    const char* what;
    std::function<Ready(MergedCalibration&)> run;
    std::string unsaved; // the step's sentence after the choice, "" for none
};

// A calibration estimated and its field summed up, as the run's steps find it.
void estimatedAndSummed(MergedCalibration& p) {
    p.openMerged(8, 2);
    p.estimate(3);
    p.fieldSummary();
}

std::vector<Kind> kinds() {
    return {
        {"a group of a run's files (yield losses)",
         [](MergedCalibration& p) -> Ready {
             estimatedAndSummed(p);
             frmYieldLoss* w = p.yieldLossRun();
             if (!w)
                 return {};
             return {{p.hub->OutDir / "yldprd.tmp", p.hub->OutDir / "ylstats.tmp"},
                     [w] { w->cmdCalculate_Click(); }};
         },
         ""},
        {"a copy the user saves (predictions and variances)",
         [](MergedCalibration& p) -> Ready {
             estimatedAndSummed(p);
             p.hub->mnusubPrd_Click();
             auto* v = p.st.windows.find<frmMLRShow>();
             if (!v)
                 return {};
             p.tp.dialogs.answerFile(p.dir.path() / "north.prd");
             v->Command1_Click();
             v->Command2_Click();
             return {{p.dir.path() / "north.var", p.dir.path() / "north.prd"},
                     [v] { v->Command2_Click(); }};
         },
         ""},
        {"a group made by a core's pass (field summary)",
         [](MergedCalibration& p) -> Ready {
             p.openMerged(8, 2);
             p.estimate(3);
             p.hub->mnusubCalcDR_Click();
             auto* f = p.st.windows.find<frmMLRFSS>();
             if (!f)
                 return {};
             f->Command2_Click();
             return {{p.hub->OutDir / "regprd.tmp", p.hub->OutDir / "regvar.tmp",
                      p.hub->OutDir / "sumstats.tmp"},
                     [f] { f->Command2_Click(); }};
         },
         ""},
        {"a file written through a writer's save (profile data)",
         [](MergedCalibration& p) -> Ready {
             ProfileData d;
             d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den"};
             d.ProUnits = {"#", "cm", "dS/m", "%", "ratio", "g/cm3"};
             d.ProData = {{7, 15, 2.5, 40, 0.3, 1.4}, {7, 45, 4, 22, 0.35, 1.5}};
             d.ProFlags = {1, 1, 1, 200};
             p.loadProfile(d, 1, 2, ProfileType::Vuze);
             p.main->mnuValidatePro_Click();
             auto* w = p.st.windows.find<frmSummarize>();
             if (!w)
                 return {};
             w->Command1_Click();
             const rt::Path out = p.dir.path() / "data" / "Farm1" / "cores.pro";
             p.tp.dialogs.answerFile(out);
             w->Command4_Click();
             w->Command6_Click();
             return {{out}, [w] { w->Command6_Click(); }};
         },
         ""},
    };
}

std::string quotedNames(const std::vector<rt::Path>& files) {
    std::string names;
    for (const rt::Path& f : files)
        names += "\n\"" + f.filename().string() + "\"";
    return names;
}

bool anError(const std::vector<forms::testing::Shown>& shown) {
    for (const auto& s : shown)
        if (s.text.find("rror") != std::string::npos || s.text.find("arning") != std::string::npos)
            return true;
    return false;
}

} // namespace

// A No to the question ended in the step's failure box ("Data processing error encountered!
// Calculations aborted!", "Warning: Unknown file handling error encountered.", the profile
// writer's "Error!") naming the system's words for the user's own choice. The user hears that
// they chose to keep the files, each named, and nothing else.
TEST(ChosenSaves, ANoIsToldAsTheUsersChoiceNamingEveryFileKept) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.what);
        MergedCalibration p;
        p.startInProjects();
        const Ready ready = k.run(p);
        ASSERT_FALSE(ready.files.empty()) << "the step's window did not open";
        for (const rt::Path& f : ready.files) {
            ASSERT_TRUE(rt::holdsOwnWrite(f)) << f << ": the step did not save it";
            tavotest::otherProgramSaves(f, "another program's\r\n");
        }
        p.tp.dialogs.clear();
        p.tp.dialogs.answer(forms::Answer::No);
        ready.again();
        const auto shown = p.tp.dialogs.messages();
        ASSERT_EQ(shown.size(), 2u) << shown.back().text;
        EXPECT_EQ(shown[0].buttons, forms::Buttons::YesNoDefaultNo) << shown[0].text;
        const std::string kept =
            ready.files.size() == 1
                ? "You chose to keep \"" + ready.files[0].filename().string() +
                      "\" as another program wrote it."
                : "You chose to keep these files as another program wrote them:" +
                      quotedNames(ready.files);
        EXPECT_EQ(shown[1].text,
                  kept + "\nNothing was saved." + (k.unsaved.empty() ? "" : " " + k.unsaved));
        EXPECT_EQ(shown[1].title, "TAVO-Doreridoz");
        EXPECT_FALSE(shown[1].beepBefore) << "a choice, not an error";
        EXPECT_FALSE(anError(shown));
        for (const rt::Path& f : ready.files)
            EXPECT_EQ(rt::readFile(f, tavotest::AnyTestFile), "another program's\r\n") << f;
    }
}

// A save waiting for another program that the user gave up to end the program tells nothing
// more: neither the step's failure box nor a message kept for the program's end.
TEST(ChosenSaves, ASaveGivenUpTellsNothingMore) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.what);
        {
            MergedCalibration p;
            p.startInProjects();
            const Ready ready = k.run(p);
            ASSERT_FALSE(ready.files.empty()) << "the step's window did not open";
            std::vector<std::string> before;
            for (const rt::Path& f : ready.files)
                before.push_back(rt::readFile(f, tavotest::AnyTestFile).value_or("<missing>"));
            const forms::FileNotices notices(p.tp.dialogs, "TAVO-Doreridoz");
            // Another program at work in the folder, in the name of a process that runs.
            const std::string folder = ready.files.front().parent_path().string();
            ASSERT_TRUE(rt::testing::takeLockAs(folder, ::getppid()));
            const long long wait = rt::testing::setLockWait(60000);
            static int tries;
            tries = 0;
            const rt::testing::LockTryFunction lock = rt::testing::setLockTry([](int) { ++tries; });
            {
                const forms::LastWindowRule rule([] { QCoreApplication::exit(0); });
                p.main->show();
                p.tp.dialogs.clear();
                p.tp.dialogs.answer(forms::Answer::Yes);
                // The user closes the program's first window while the save waits.
                QTimer timer;
                QObject::connect(&timer, &QTimer::timeout, [&] {
                    if (tries >= 2 && p.main->isVisible())
                        p.main->close();
                });
                timer.start(5);
                ready.again();
                timer.stop();
                EXPECT_TRUE(forms::programEnding());
                forms::showKeptMessages(p.tp.dialogs);
            }
            rt::testing::setLockTry(lock);
            rt::testing::setLockWait(wait);
            rt::testing::dropLockAs(folder, ::getppid());
            const auto shown = p.tp.dialogs.messages();
            ASSERT_EQ(shown.size(), 1u) << shown.back().text;
            EXPECT_EQ(shown[0].text.rfind("A save is waiting for another program", 0), 0u)
                << shown[0].text;
            for (std::size_t i = 0; i < ready.files.size(); ++i)
                EXPECT_EQ(rt::readFile(ready.files[i], tavotest::AnyTestFile), before[i])
                    << ready.files[i];
            EXPECT_TRUE(rt::takeFileNotices().empty());
        }
        // The toolkit's loops run again once the program's own loop has started anew.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
