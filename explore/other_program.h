// SPDX-License-Identifier: GPL-3.0-or-later
// Another program of the suite saving in a folder of the run's program folder: it holds the
// folder's lock, as another process would, for some steps, so that the program's saves meet it
// and wait for it. The run's own time serves that wait, never the clock. Where the run's seed
// says so it also writes the files the program saves, and the folders lie on a share whose
// machines each lock on their own: it is another machine there, and its lock is judged by time.
#pragma once
#include "runtime/files.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

class QEvent;
class QObject;

namespace explore {

// What the other program does beyond holding the folders' locks.
struct OtherWays {
    // Now and then it saves a file the program saved since its start, with other bytes: between
    // two steps, or as a save of the program takes the folder's lock (the look under the lock).
    bool writes = false;
    // The folders lie on a share whose machines each lock on their own: the other program is
    // another machine, which writes its lock again while it holds it and now and then takes the
    // program's lock for gone during a save; a kill leaves a lock judged by its time.
    bool share = false;
    // Now and then, as a save of the program holds a folder's lock, it copies the folder (every
    // file, the lock and hidden files included, and a copy by hard links where the disk keeps
    // them), and saves into each copy at once: a copied lock holds nothing, whose ever it names.
    bool copies = false;
    // Now and then, between two steps, it leaves what can never be a lock in a folder: a folder or
    // a pipe under the lock's name, or (on this machine's disk) a folder under the name of a
    // break file beside a lock whose holder is gone. The program's saves there are refused at
    // once, naming it and what clears it; once it is removed, the next save there goes through.
    bool plants = false;
    // The machines' clocks go apart from the disk's: on a share, this machine's clock of the
    // lock's time rules now and then steps ahead of the share's (the share's clock set back) as a
    // save of the program meets the other machine's lock; and now and then another program on a
    // machine whose clock runs minutes ahead of the disk's, on a disk of whole seconds, saves a
    // file whose bytes a third program rewrites in place, as many and in the same second, as
    // that save takes the folder's lock.
    bool clockApart = false;
    // On a share: now and then another machine's save of three files is stopped inside its
    // renames, past its lock's time, and the program's next save or start there takes its lock
    // for gone and finishes its save; the holder wakes as that taker is about to put its second
    // file in place, puts it in place itself, and a third program writes that file anew at once.
    bool stops = false;
};

class OtherProgram {
  public:
    // `note` logs a line under the step under way; `whileWaiting` is called on each of a
    // waiting save's tries, as the run's time between two tries passes.
    OtherProgram(std::uint64_t seed, std::vector<rt::Path> folders, OtherWays ways,
                 std::function<void(const std::string&)> note, std::function<void()> whileWaiting);
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram();
    // At the end of each step: the other program may begin a save, or end the one it holds.
    // Decided by the seed and the step's number alone, so that a replay that leaves steps out
    // meets the same saves at the same steps.
    void afterStep(int step);
    // Whether the timer event that fired by the clock is the retry of a save waiting for this
    // program's lock: it fires, and the run's time between two tries passes first.
    bool waitRetry(QObject* receiver, QEvent* e);
    // At each step of a group save of the program's (files_testing.h): the saves' records tell
    // which files the program saves where. `killArmed`: the save may be cut off by a kill.
    static void groupStep(int step, bool killArmed);
    // The program started anew: it knows nothing of the files it saved before.
    void programStarted();
    // A question of the program answered: the one about the file it wrote, where it names it.
    void answered(const std::string& text, bool yes);
    // The run's time passes, which the lock's time rules go by.
    void passTime(int milliseconds);
    // A kill left the killed save's lock in `folder`: on a share it is judged by its time, and it
    // has stood unwritten past it when the program starts again.
    void leftByKill(const rt::Path& folder);
    // How often a run met each way a wait for it goes, for the run's last line.
    struct Met {
        int waits = 0;   // saves of the program held up, waiting
        int retried = 0; // of them, those that tried again after the run's time between tries
        int gaveUp = 0;  // of them, saves that failed once their wait was over
        // Of them, saves held up by a save of the other program that had held up another of the
        // program's saves already: two waits for one holder, the second begun while the holder
        // still held the folder from the first.
        int sameHolder = 0;
        int input = 0;   // keys and clicks the user gave during a wait
        int refused = 0; // of them, refused and told
        // The program's own doing during a wait, the user's input being refused: its timers
        // that fired, and its second saves in a folder it waits for, refused and told.
        int timers = 0;
        int secondRefused = 0;
        // Tries of a save once the program's end was asked, and those that came at once after
        // the one before: with no event loop left to pass the time between tries in, a wait
        // that does not sleep it spins.
        int triesAfterEnd = 0;
        int spunAfterEnd = 0;
        // The files it wrote that the program saves: between two steps, and as a save took the
        // folder's lock; the questions about them answered Yes and No; and after the answer,
        // files found as the answer leaves them.
        int wrote = 0;
        int wroteUnderLock = 0;
        int askedYes = 0;
        int askedNo = 0;
        int foundAsAnswered = 0;
        // On a share: the program's lock taken for gone during its save, with the files of its
        // folder found untouched until given back; locks left by a kill, then taken over by time.
        int tookOver = 0;
        int untouched = 0;
        int leftByKill = 0;
        int takenByTime = 0;
        // Copies of a folder made as a save of the program held its lock, and saved into.
        int copiedDuringSave = 0;
        // What can never be a lock left in a folder: saves refused at once naming it, and saves
        // there that went through once it was removed.
        int planted = 0;
        int refusedAtOnce = 0;
        int throughOnceCleared = 0;
        // This machine's lock clock stepped ahead of the share's as a save met the other
        // machine's lock; saves on a machine ahead of the disk that found a file rewritten in the
        // second of their look.
        int clockSteps = 0;
        int rewritesFound = 0;
        // Holders stopped inside their renames past their time, and of them those woken as a
        // save or start of the program that took their lock finished their save.
        int holdersStopped = 0;
        int holdersWoken = 0;
    };
    Met met;
    // A box the program showed: one about a folder where it left what can never be a lock.
    void told(const std::string& text);
    // Whether the record is the save of a holder it stopped inside its renames: no save of the
    // program's, nor one a kill of the program cut off.
    bool stoppedHoldersRecord(const rt::Path& record) const;
    // The program was killed: what it did to the folder since the kill is undone.
    void programKilled();
    // Whether a save of the program is waiting for it now.
    bool waiting() const { return waiting_; }

  private:
    std::uint64_t seed_;
    std::vector<rt::Path> folders_;
    OtherWays ways_;
    std::function<void(const std::string&)> note_;
    std::function<void()> whileWaiting_;
    int fd_ = -1;
    int until_ = 0;       // the step after which its save is done
    int tries_ = 0;       // tries of the program's saves it held up
    int waitsHeld_ = 0;   // the program's saves it held up
    int releaseAt_ = 0;   // the try at which it finishes, a short save; 0 for one outlasting a wait
    int giveUpEvery_ = 0; // outlasting: every so many tries a waiting save's wait is over
    bool waiting_ = false;
    std::chrono::steady_clock::time_point lastTry_{};
    long long usualWait_ = 0;
    rt::Path heldFolder_;
    void release(const std::string& why);
    bool heldBy(int fd) const;
    static void lockTry(int dirFd);
    std::uint64_t draw(int step, std::uint64_t what) const;
    void hold(const rt::Path& folder, int fd, int step, std::uint64_t draw);

    // The step under way (the one after the last afterStep).
    int step_ = 1;
    // The program's last group saved in each folder since it started: its files' names.
    std::map<std::string, std::vector<std::string>> saved_;
    std::set<std::string> recordsSeen_;
    void watchRecords(bool killArmed);
    // The file it wrote last, until the program's answer about it is checked.
    struct Written {
        rt::Path file;
        std::string bytes;
        bool underLock = false;  // as a save of the program took the folder's lock
        int step = 0;            // the step it was written at
        int answer = 0;          // 1 Yes, -1 No, 0 not asked yet
        bool savedAfter = false; // a save of the program's made its record of it since the answer
        bool committedAfter = false;
        rt::Path record;
    };
    std::optional<Written> wrote_;
    bool wroteThisStep_ = false;
    void write(const rt::Path& folder, int step, bool underLock);
    void checkAnswered();
    // On a share: its own lock file (to find it still there, its own) and the folder's files as
    // they stood when it took the program's lock for gone.
    unsigned long long lockInode_ = 0;
    bool tookOver_ = false;
    std::map<std::string, std::string> untouched_;
    void checkOwnLock(const char* when) const;
    void checkUntouched();
    rt::Path leftover_;
    unsigned long long leftoverInode_ = 0;
    void takeOver(const rt::Path& folder, std::uint64_t draw);
    // At the first step of a save of the program's group: the folder it holds, copied.
    void copyDuringSave(int groupStep);
    // What it left that can never be a lock, until the program's next save there after its
    // removal went through.
    struct Planted {
        rt::Path folder;
        rt::Path path;
        std::string what;
        int step = 0;
        int tries = 0;        // of the program's saves there since the last box naming it
        bool told = false;    // a box named it
        bool cleared = false; // removed: the next save there goes through
    };
    std::optional<Planted> planted_;
    void plant(const rt::Path& folder, int step, std::uint64_t draw);
    void saveOnAMachineAhead();
    // Another machine's save stopped inside its renames, until the step after it woke.
    struct Stopped {
        pid_t pid = -1;
        rt::Path folder;
        rt::Path record;
        std::string last; // what it saves into the last of its files
        int step = 0;
        bool woken = false;
        bool killed = false; // the program was killed since it woke: the folder was put back
    };
    std::optional<Stopped> stopped_;
    void stopHolder(const rt::Path& folder, int step);
    void wakeHolder();
    void endHolder(bool check);
    bool plantedTry(int dirFd);
};

} // namespace explore
