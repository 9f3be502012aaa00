// SPDX-License-Identifier: GPL-3.0-or-later
// The save road's questions as a user meets them on a desktop, from the keyboard with Orca
// speaking: VEDI's Exit writes the survey data file, which another program wrote since the last
// Exit, or whose folder another program holds while the user closes the program. The real boxes
// come up inside the program's own loops, so the test acts from a timer as each one comes.
#include "bench/synthetic_survey.h"
#include "common/program_main.h"
#include "design/frmMain.h"
#include "design/frmMask.h"
#include "design/window_fixture.h"
#include "forms/dialogs_detail.h"
#include "forms/file_waits.h"
#include "forms/lifetime.h"
#include "forms/platform.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/scripted.h"
#include "forms/testing/x11.h"
#include "runtime/files_testing.h"
#include "testing/other_write.h"
#include "testing/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace x11 = forms::testing::x11;
using forms::testing::orca::ScreenReader;

// A bound only a broken setup reaches: Orca reading a box, asked of a program built with the
// sanitizers on a machine busy on every core, takes well under it.
constexpr int Bound = 180000;

// What the test does at each point the program reaches inside its own loops (a box up, a save
// waiting), in order, each once its moment has come, from whichever event loop runs then; and
// every message box shown meanwhile.
class Turns : public QObject {
  public:
    struct Turn {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Turns(std::vector<Turn> turns) : turns_(std::move(turns)) {
        qApp->installEventFilter(this);
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (busy_ || next_ == turns_.size() || !turns_[next_].ready())
                return;
            busy_ = true;
            turns_[next_++].act();
            busy_ = false;
        });
        timer_.start();
    }
    bool done() const { return next_ == turns_.size() && !busy_; }
    const QStringList& boxes() const { return boxes_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(o))
                boxes_ << box->text();
        return false;
    }

  private:
    std::vector<Turn> turns_;
    std::size_t next_ = 0;
    bool busy_ = false;
    QTimer timer_;
    QStringList boxes_;
};

// The message box up now whose text holds `words`, null while none is.
QMessageBox* boxSaying(const char* words) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text().contains(words) ? box : nullptr;
}

// Where the focus is, for a message: its window, and its control by name or by caption.
std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return "nothing";
    auto* b = qobject_cast<QAbstractButton*>(w);
    return (w->window()->objectName() + "/" + (b ? b->text() : w->objectName())).toStdString();
}

// Each of `heard` in what Orca said, in order.
void expectHeard(const QStringList& said, const std::vector<std::string>& heard,
                 const char* where) {
    const std::string speech = said.join(" | ").toStdString();
    std::size_t after = 0;
    for (const std::string& h : heard) {
        const std::size_t found = speech.find(h, after);
        EXPECT_NE(found, std::string::npos) << where << ": Orca said: " << speech
                                            << "\nnot, after what came before, \"" << h << "\"";
        if (found != std::string::npos)
            after = found + h.size();
    }
}

// VEDI started as its main starts it, on the real dialogs, with a design made; its Exit has
// written the survey data file once (the user then chose to stay), so that the program knows that
// file as its own.
struct Vedi {
    tavotest::TempDir dir;
    forms::QtDialogs dialogs;
    forms::testing::RecordingProcesses processes;
    rt::FixedClock clock{std::tm{0, 30, 14, 12, 11, 126, 0, 0, 0, 0, nullptr}};
    forms::testing::RecordingPrinter printer;
    forms::Platform platform{dialogs, processes, clock, printer, [] {}};
    const QString name = QApplication::applicationDisplayName();
    std::optional<common::StartedProgram<design::VediState, design::frmMain>> program;
    design::VediState* st = nullptr;
    design::frmMain* main = nullptr;
    rt::Path svy;
    std::string ownBytes; // what the program wrote there

    Vedi() {
        design::testing::writeSettings(dir.path());
        std::filesystem::create_directories(dir / "data" / "farm");
        program.emplace(platform, "TAVO-VEDI", "TAVO-VEDI OnLine Help",
                        [] { QCoreApplication::exit(0); });
        st = &program->state();
        main = static_cast<design::frmMain*>(static_cast<forms::FormWindow*>(st->mainWindow));
        st->header = {"farm", "AB12", "", "", false};
        st->survey = benchdata::gridSurvey(20);
        st->survey.Sig1 = st->survey.Z1;
        st->survey.Sig2 = st->survey.Z2;
        st->NumDesigns = 1;
        main->mnuVPOF->setEnabled(true);
        svy = dir / "data" / "farm" / "AB12data.svy";
        main->mnuExit_Click();
        design::frmOutFD* out = exportWindow();
        EXPECT_TRUE(out && x11::waitFor([&] { return out->Frame1->isVisible(); }, Bound));
        if (out)
            out->Command2_Click();
        ownBytes = svyBytes();
    }
    ~Vedi() {
        st->windows.closeAll();
        program.reset();
        QApplication::setApplicationDisplayName(name);
    }

    design::frmOutFD* exportWindow() { return st->windows.find<design::frmOutFD>(); }
    std::string svyBytes() const {
        return rt::readFile(svy, tavotest::AnyTestFile).value_or("<missing>");
    }

    // Orca on, the main window active: Exit from its menu, by keys.
    void exitByKeys(ScreenReader& reader) {
        x11::activate(main);
        ASSERT_TRUE(x11::waitFor([&] { return QApplication::activeWindow() == main; }));
        reader.said(main);
        const auto menu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
        x11::keys({x11::F10Key});
        ASSERT_TRUE(x11::waitFor([&] { return menu() != nullptr; }, Bound));
        x11::keys({x11::UpKey});
        ASSERT_TRUE(x11::waitFor(
            [&] {
                return menu() && menu()->activeAction() &&
                       menu()->activeAction()->objectName() == "mnuExit";
            },
            Bound));
        x11::keys({x11::ReturnKey});
    }

    // A picture of the whole desktop, for a person to look at.
    void shot(const std::string& name) {
        forms::testing::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                       name, dir.path());
    }
};

// The keys that answer a Yes/No box, from the No the focus starts on: `move` first (none: the
// focus stays on No), then `answer`.
struct Keys {
    std::vector<std::uint32_t> move;
    std::vector<std::uint32_t> answer;
};

// The user at a box: heard whole once it has the focus, on No; the focus moved by keys and heard
// on Yes; then answered.
void answerBox(ScreenReader& reader, QMessageBox* box, const std::vector<std::string>& heard,
               const Keys& keys, Vedi& vedi, const std::string& shot) {
    const QPointer<QMessageBox> up = box;
    ASSERT_TRUE(x11::waitFor(
        [&] { return up && QApplication::activeWindow() == up && up->focusWidget(); }, Bound))
        << "the box did not take the focus";
    EXPECT_EQ(
        box->focusWidget(),
        box->button(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok))
        << "the focus is on " << focusName();
    expectHeard(reader.said(box), heard, shot.c_str());
    EXPECT_EQ(reader.error().toStdString(), "");
    vedi.shot(shot);
    if (!keys.move.empty()) {
        x11::keys(keys.move);
        ASSERT_TRUE(x11::waitFor(
            [&] { return up && up->focusWidget() == up->button(QMessageBox::Yes); }, Bound))
            << "the focus is on " << focusName();
        expectHeard(reader.said(box), {"Yes push button"}, "the move to Yes");
    }
    x11::keys(keys.answer, [&] { return !up || !up->isVisible(); });
    ASSERT_TRUE(!up || !up->isVisible()) << "the box was not answered";
}

class SaveQuestions : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* why = forms::testing::orca::notListening())
            GTEST_SKIP() << why;
    }
};

struct ReplaceCase {
    const char* name;
    Keys keys;
    bool replaced;
};

const std::string Question = "\"AB12data.svy\" was changed by another program at 14:02:11 on "
                             "16/12/2026 since this program last read or wrote it. Replace it? "
                             "Yes replaces it with this program's data; No keeps it and saves "
                             "nothing.";

} // namespace

// The question before the export replaces the file another program wrote: heard whole, what Yes
// and No do included, with the focus on No. Enter keeps the other program's file, which the user
// then hears as their choice, and is back at the export window's way back to the program; Yes,
// reached by keys, replaces it and nothing more is asked.
TEST_F(SaveQuestions, ReplacingAnotherProgramsFile) {
    const ReplaceCase cases[] = {
        {"EnterKeepsIt", {{}, {x11::ReturnKey}}, false},
        {"TabAndEnterReplaceIt", {{x11::TabKey}, {x11::ReturnKey}}, true},
        {"AltYReplacesIt", {{}, {x11::AltKey, 'y'}}, true},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vedi vedi;
        tavotest::otherProgramSaves(vedi.svy, "another program's\r\n");
        ScreenReader reader;
        ASSERT_EQ(reader.error().toStdString(), "");
        std::vector<Turns::Turn> turns{{[] { return boxSaying("was changed by another program"); },
                                        [&] {
                                            answerBox(
                                                reader, boxSaying("was changed by another program"),
                                                {"TAVO-VEDI", Question, "No push button"}, c.keys,
                                                vedi, std::string(c.name) + "_question");
                                        }}};
        if (!c.replaced)
            turns.push_back({[] { return boxSaying("You chose to keep"); },
                             [&] {
                                 answerBox(reader, boxSaying("You chose to keep"),
                                           {"TAVO-VEDI",
                                            "You chose to keep \"AB12data.svy\" as another "
                                            "program wrote it. Nothing was saved. The survey "
                                            "data file has not been written. Choose No to "
                                            "return to the program and keep your designs.",
                                            "OK push button"},
                                           {{}, {x11::ReturnKey}}, vedi,
                                           std::string(c.name) + "_kept");
                             }});
        Turns script(std::move(turns));
        vedi.exitByKeys(reader);
        // The step goes on once the last box is answered: the export window offers its way on.
        QPointer<design::frmOutFD> out;
        const auto step = [&] { return c.replaced ? out->Command1 : out->Command2; };
        ASSERT_TRUE(x11::waitFor(
            [&] {
                out = vedi.exportWindow();
                return script.done() && out && out->Frame1->isVisible() && step()->hasFocus();
            },
            Bound))
            << "the focus is on " << focusName();
        EXPECT_EQ(QApplication::activeWindow(), out.data());
        EXPECT_TRUE(x11::isActive(out));
        expectHeard(reader.said(out), {c.replaced ? "Yes push button" : "No push button"},
                    "back in the export window");
        EXPECT_EQ(script.boxes().size(), c.replaced ? 1 : 2)
            << script.boxes().join(" | ").toStdString();
        EXPECT_EQ(vedi.svyBytes(), c.replaced ? vedi.ownBytes : "another program's\r\n");
    }
}

struct EndCase {
    const char* name;
    Keys keys;
    bool ends;
};

// Closing the program's main window while the export waits for another program's hold on its
// folder: the question is heard whole with the focus on No. Enter keeps the program, and the
// save, waiting, which writes the file once the other program is done; Yes ends the program at
// once, with nothing more asked or told and the file as it was.
TEST_F(SaveQuestions, EndingWhileASaveWaits) {
    const EndCase cases[] = {
        {"EnterWaits", {{}, {x11::ReturnKey}}, false},
        {"TabAndEnterEnd", {{x11::TabKey}, {x11::ReturnKey}}, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool ended = false;
        {
            Vedi vedi;
            // The next export differs from the last, so that the file shows whether it was
            // written.
            vedi.st->survey.Sig1[0] += 1;
            const std::string folder = vedi.svy.parent_path().string();
            ScreenReader reader;
            ASSERT_EQ(reader.error().toStdString(), "");
            ASSERT_TRUE(rt::testing::takeLockAs(folder, ::getppid()));
            const long long wait = rt::testing::setLockWait(10 * Bound);
            bool waitedOn = false;
            Turns script({
                {[] { return forms::saveWaits(); }, [&] { x11::closeBox(vedi.main); }},
                {[] { return boxSaying("A save is waiting"); },
                 [&] {
                     answerBox(reader, boxSaying("A save is waiting"),
                               {"TAVO-VEDI",
                                "A save is waiting for another program to finish its work in "
                                "farm. Do you still wish to exit? The save will be given up and "
                                "its data not saved. Choose No to wait for the save.",
                                "No push button"},
                               c.keys, vedi, std::string(c.name) + "_waiting");
                 }},
                {[] { return true; },
                 [&] {
                     waitedOn = forms::saveWaits() && vedi.main->isVisible();
                     rt::testing::dropLockAs(folder, ::getppid());
                 }},
            });
            vedi.exitByKeys(reader);
            EXPECT_TRUE(x11::waitFor(
                [&] {
                    design::frmOutFD* out = vedi.exportWindow();
                    return script.done() && !forms::saveWaits() &&
                           (c.ends ? !vedi.main->isVisible() : out && out->Frame1->isVisible());
                },
                Bound));
            rt::testing::setLockWait(wait);
            rt::testing::dropLockAs(folder, ::getppid());
            ended = forms::programEnding();
            EXPECT_EQ(ended, c.ends);
            EXPECT_EQ(waitedOn, !c.ends) << "the program or the save did not go on";
            EXPECT_EQ(script.boxes().size(), 1) << script.boxes().join(" | ").toStdString();
            EXPECT_EQ(vedi.svyBytes() == vedi.ownBytes, c.ends);
        }
        if (ended) {
            // The toolkit's loops run again once the program's own loop has started anew.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QApplication::exec();
        }
    }
}
