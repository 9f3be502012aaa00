// SPDX-License-Identifier: GPL-3.0-or-later
// The exploration of one program: its start and opening, the random steps (or a log's steps
// taken again), what each step does to the control it takes, and what happens while a dialog
// is up. Each job lives in a file of its own: explorer.cpp the run, actions.cpp and mouse.cpp
// the steps on controls, replay.cpp the log's steps.
#pragma once
#include "answers.h"
#include "explorer.h"
#include "other_program.h"
#include "session.h"
#include "targets.h"

#include "runtime/clock.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QTimer;

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace explore {

// Seeds below 100 run as they ran before the runs met another program's writes, a share, a
// spreadsheet's files and menus walked by keys, so that the seeds CI runs keep to the paths
// their list names. From 100 on, every run meets the other program's writes and walks menus by
// keys now and then; odd seeds run on a share, even ones meet copies of a folder made during a
// save, and one seed in four lays out a spreadsheet's form of the example files. From 110 on,
// the other program also leaves what can never be a lock in a folder now and then; from 120 on,
// the machines' clocks also go apart from the disk's, and on a share another machine's save is
// stopped inside its renames now and then.
inline constexpr std::uint64_t FirstSeedOfUsersWays = 100;
inline constexpr std::uint64_t FirstSeedOfPlants = 110;
inline constexpr std::uint64_t FirstSeedOfClocksApart = 120;
inline OtherWays othersWays(std::uint64_t seed) {
    return {seed >= FirstSeedOfUsersWays,
            seed >= FirstSeedOfUsersWays && seed % 2 == 1,
            seed >= FirstSeedOfUsersWays && seed % 2 == 0,
            seed >= FirstSeedOfPlants,
            seed >= FirstSeedOfClocksApart,
            seed >= FirstSeedOfClocksApart && seed % 2 == 1};
}
inline bool menusByKeys(std::uint64_t seed) {
    return seed >= FirstSeedOfUsersWays;
}
// The example files a user brings that such a seed lays out in a spreadsheet's form.
inline const std::vector<std::string>& spreadsheetFiles(std::uint64_t seed) {
    static const std::vector<std::string> none,
        files = {"grid_survey.txt", "profile_vuze.txt", "transect_survey.txt"};
    return seed >= FirstSeedOfUsersWays && seed % 4 == 2 ? files : none;
}

// The entry of a menu bar's menu reached by keys alone (menu_walk.cpp), `draw` choosing F10 or
// Alt, Right or Left across the bar, Return or Escape at the entry: the keys pressed, and how the
// walk stopped where it did; nothing where the entry lies in no menu the keys open.
std::optional<std::string> walkMenuByKeys(const QPointer<QWidget>& window, QAction* entry,
                                          const std::vector<QPointer<QMenu>>& menus,
                                          std::uint64_t draw);

// The line a step's log holds where the run was killed taking it: a replay kills it there again.
inline constexpr const char* KilledMark = "the run is killed while it saves";

class Explorer {
  public:
    Explorer(const RunOptions& o, const rt::Path& folder);
    void run();

  private:
    // `killDraw`: where the run is killed in the step's first save (see killsAt), 0 for none.
    void step(int n, const std::function<void()>& take, std::uint64_t killDraw);
    template <class Work> static void timed(Work work);

    const RunOptions& options_;
    Session session_;
    RandomDialogs dialogs_;
    RandomProcesses processes_;
    rt::FixedClock clock_{std::tm{0, 30, 14, 12, 11, 126, 0, 0, 0, 0, nullptr}};
    ExplorePrinter printer_;
    bool ended_ = false;
    bool opening_ = false; // the scripted opening is under way: its actions go under the step
    int step_ = 0;         // the step under way
    // The dialog up while the user acts under it (its kind); empty otherwise.
    std::string underDialog_;
    std::map<std::string, int> takenCount_; // how often each control has been taken in the run
    forms::Platform platform_{dialogs_, processes_, clock_, printer_, [this] { endNow(); }};
    OtherProgram other_;
    std::unique_ptr<Running> running_;

    void start(const std::function<void()>& started = {});
    // What the last program kept in memory, gone as a new process starts without it.
    static void forgetRun();
    void open();
    void stop();
    // Runs `work` as the program's handlers run, in its event loop, which the program's end makes
    // return as it makes its main's: true when the program ended meanwhile.
    // Then, once it ended, shows what was kept for the end, as main does.
    bool inLoop(const std::function<void()>& work);
    bool atEnd_ = false; // main's last act, after its loop has returned
    void endNow();
    static void closeAll();
    static void flush();
    static std::vector<QPointer<QTimer>> programTimers();
    static void pump();
    static constexpr int StepMs = 200, SliceMs = 10;
    static void settle();
    // Fires the program's timers due at the run's time `ms` (a step's slice or a wait's).
    // Returns how many fired.
    static int tickAt(int ms);
    int waitMs_ = 0;       // the run's time of the saves' waits
    int inputInWait_ = -1; // the wait (by its number) the user has given a key or a click in
    int retriedWait_ = -1; // the wait (by its number) last tried again
    // The run's time between two tries of a save waiting for another program: the program's
    // timers run, and now and then the program's own doing takes windows from under the save.
    void betweenTries();
    // A key or a click the user gives, in the window they work in, while a save waits.
    // Whether it was given: only in a window on top.
    bool inputDuringWait();

    // A run killed while it saves (killed_save.cpp): the step's first save is cut off at one of
    // its file steps, which the step's draw (never 0) picks once the save's record names its
    // files: the folder as it stands at that instant is all the killed program leaves, and the
    // program then starts again in it.
    std::uint64_t killsAt(int step) const;
    void armKill(std::uint64_t draw);
    // Whether the save was cut off.
    bool disarmKill();
    void startAfterKill();
    struct KillsMet {
        int killed = 0;               // saves cut off
        int uncommitted = 0;          // of them, cut off before their commit
        std::map<int, int> committed; // the others, by the files of their save
        int betweenRenames = 0;       // of those, cut off with some of their files renamed
    } kills_;
    // How often each check of what the user meets was reached; a run fails where one fails.
    struct ChecksMet {
        int messagesSeen = 0; // messages told while the program could show them
        int keptForEnd = 0;   // of them, told once its end was asked and shown after its loop
        int groupsWhole = 0;  // groups a start put right, found whole
        int endsInWait = 0;   // ends of the program during a save's wait
        int coveredSteps = 0; // steps on a window with windows of its own open
        int enterInFrame = 0; // Enter typed with the focus in a frame
        int pastedCells = 0;  // pastes of several cells into a one-line box
        int lineRefusals = 0; // messages naming a line of a file and quoting it
        int menusByKeys = 0;  // menu entries reached by keys, of them across the bar
        int acrossTheBar = 0;
    } checks_;

    void begin(int step, QWidget* window, const std::string& what);
    void taking(const std::string& window, int ordinal, const std::string& target);
    void finishStep();

    void takeStep(int step);
    // Whether the place a user presses to take `t` lies under a window of the window's own.
    static bool underItsOwn(QWidget* window, const Target& t);
    // A step of a log taken again (replay.cpp).
    void takeLogged(const LoggedStep& logged);
    std::function<void()> actionWhileDialogUp(const std::string& dialog);
    static int ordinal(const QWidget* window);

    // What a step does to the control it takes (actions.cpp).
    void act(int step, const QPointer<QWidget>& window, const Target& target,
             const std::string* scripted = nullptr);
    void typeInto(int step, const QPointer<QWidget>& window, QWidget* box,
                  const std::string* scripted);
    void enter(const QPointer<QWidget>& window);
    // The mouse (mouse.cpp): a chart or a picture box under it; a click on a control.
    void mouseOn(int step, const QPointer<QWidget>& window, QWidget* control,
                 const std::string* fraction = nullptr);
    static void clickOn(const QPointer<QWidget>& window, QWidget* control, const QRect& area,
                        Qt::KeyboardModifiers mods, bool twice);
};

} // namespace explore
