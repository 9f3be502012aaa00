// SPDX-License-Identifier: GPL-3.0-or-later
// A run: the program started as its main starts it and opened as a user starts working in it,
// then its random steps (or a log's), each watched, and the program ended and started again
// whenever it ends.
#include "exploration.h"

#include "common/heap_settings.h"
#include "common/program_main.h"
#include "coverage.h"
#include "forms/dialogs_detail.h"
#include "forms/kept_messages.h"
#include "forms/lifetime.h"
#include "forms/testing/windowmouse.h"
#include "forms/window.h"
#include "heard.h"
#include "input.h"
#include "record.h"
#include "runtime/convert.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "runtime/syserror.h"
#include "runtime/textfile.h"
#include "testing/tempdir.h"
#include "windows.h"

#include <QApplication>
#include <QHashSeed>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <limits>
#include <mutex>

namespace explore {

namespace {

// Where on the screen a user presses to take a target: a menu entry at its title in the menu
// bar, the close box at the window's top corner, a control at the middle of what shows of it.
// A key goes to the window wherever the user clicked it active: nothing.
std::optional<QPoint> pressedAt(QWidget* window, const Target& t) {
    switch (t.kind) {
    case Kind::Key:
        return std::nullopt;
    case Kind::Close: {
        const QRect frame = window->frameGeometry();
        return QPoint(frame.right() - 8, frame.top() + 4);
    }
    case Kind::Menu: {
        auto* main = qobject_cast<QMainWindow*>(window);
        auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
        QAction* title = t.menus.empty() || !t.menus.front()
                             ? qobject_cast<QAction*>(t.object.data())
                             : t.menus.front()->menuAction();
        if (bar && title)
            return bar->mapToGlobal(bar->actionGeometry(title).center());
        return std::nullopt;
    }
    default:
        if (auto* c = qobject_cast<QWidget*>(t.object.data()))
            return c->mapToGlobal(shownMiddle(c));
        return std::nullopt;
    }
}

} // namespace

bool Explorer::underItsOwn(QWidget* window, const Target& t) {
    const std::vector<QRect> over = windowsOver(window);
    const std::optional<QPoint> at = over.empty() ? std::nullopt : pressedAt(window, t);
    return at &&
           std::any_of(over.begin(), over.end(), [&](const QRect& r) { return r.contains(*at); });
}

Explorer::Explorer(const RunOptions& o, const rt::Path& folder)
    : options_(o), session_(o.seed, folder), dialogs_(session_), processes_(session_),
      printer_(session_),
      other_(
          o.seed, {folder, folder / "data" / "north"}, othersWays(o.seed),
          [this](const std::string& line) { session_.note(line); }, [this] { betweenTries(); }) {
    servedInRunTime = [this](QObject* receiver, QEvent* e) {
        return other_.waitRetry(receiver, e);
    };
    dialogs_.actionWhileUp = [this](const std::string& dialog) {
        return actionWhileDialogUp(dialog);
    };
    dialogs_.messageUp = [this](const std::string& text) {
        // Once the program's end has been asked no box can be seen: what is told then is lost.
        if (forms::programEnding() && !atEnd_)
            fail("a message told to nobody, after the program's end was asked: " + shown(text));
        ++checks_.messagesSeen;
        // A refusal of a file's line says which line, and quotes it.
        bool namesLine = false;
        for (std::size_t at = text.find("ine "); at != std::string::npos && !namesLine;
             at = text.find("ine ", at + 1))
            namesLine = at > 0 && (text[at - 1] == 'L' || text[at - 1] == 'l') &&
                        at + 4 < text.size() &&
                        std::isdigit(static_cast<unsigned char>(text[at + 4]));
        namesLine = namesLine && text.find('"') != std::string::npos;
        checks_.lineRefusals += namesLine;
        if (!namesLine && text.find("decimal comma") != std::string::npos)
            fail("a refusal over a decimal comma names no line: " + shown(text));
        other_.told(text);
        static const std::string busyHere = rt::sysErrorText(rt::SysError::FolderBusyHere);
        if (other_.waiting() && text.find(busyHere) != std::string::npos)
            ++other_.met.secondRefused;
        // The other program writes a file at most once a step: a save asks about it, and where
        // it was written as the save took the lock, asks again, and never gives up.
        static const std::string meanwhile = rt::sysErrorText(rt::SysError::OthersFileMeanwhile);
        if (text.find(meanwhile) != std::string::npos)
            fail("a save gave up over a file another program wrote, which it should have asked "
                 "about: " +
                 shown(text));
    };
    dialogs_.questionAnswered = [this](const std::string& text, forms::Answer given) {
        other_.answered(text, given == forms::Answer::Yes);
    };
    // The desktop's dialogs return at once as cancelled once the end has been asked: none may
    // wait for an answer the run would give.
    dialogs_.dialogUp = [](const std::string& dialog) {
        if (forms::programEnding())
            fail("a dialog came up after the program's end was asked: " + dialog);
    };
}

void Explorer::run() {
    begin(0, nullptr, "the program starts");
    timed([this] { start(); });
    finishStep();
    if (options_.replay) {
        session_.rng.replaying = true;
        for (const LoggedStep& logged : options_.replay->steps)
            step(
                logged.number, [&] { takeLogged(logged); },
                logged.text.find(KilledMark) != std::string::npos ? killsAt(logged.number) : 0);
    } else {
        for (int n = 1; n <= options_.steps; ++n)
            step(
                n, [&] { takeStep(n); }, killsAt(n));
    }
    stop();
    servedInRunTime = nullptr;
    const OtherProgram::Met& m = other_.met;
    const KillsMet& k = kills_;
    // "3 (saves of 1 file: 1, of 2 files: 2; between their renames: 1)"
    int cutAfter = 0;
    std::string bySize;
    for (const auto& [files, cuts] : k.committed) {
        cutAfter += cuts;
        bySize += std::string(bySize.empty() ? "saves of " : ", of ") + std::to_string(files) +
                  (files == 1 ? " file: " : " files: ") + std::to_string(cuts);
    }
    if (!bySize.empty())
        bySize += "; ";
    const std::string met =
        "saves held up by another program: " + std::to_string(m.waits) +
        ", waiting past their first try: " + std::to_string(m.retried) +
        ", failed once their wait was over: " + std::to_string(m.gaveUp) +
        ", held up by a holder that held up another already: " + std::to_string(m.sameHolder) +
        "; keys and clicks during a wait: " + std::to_string(m.input) +
        ", refused and told: " + std::to_string(m.refused) +
        "; the program's timers fired during a wait: " + std::to_string(m.timers) +
        ", its second saves there refused and told: " + std::to_string(m.secondRefused) +
        "; runs killed while they save: " + std::to_string(k.killed) +
        ", cut off before their commit: " + std::to_string(k.uncommitted) +
        ", after it: " + std::to_string(cutAfter) + " (" + bySize +
        "between their renames: " + std::to_string(k.betweenRenames) + ")" +
        "; checks reached: messages told where the user could see them: " +
        std::to_string(checks_.messagesSeen) +
        ", of them kept for the program's end: " + std::to_string(checks_.keptForEnd) +
        ", groups put right found whole: " + std::to_string(checks_.groupsWhole) +
        ", program ends during a save's wait: " + std::to_string(checks_.endsInWait) +
        ", tries of a save after the end, each after the time between tries: " +
        std::to_string(m.triesAfterEnd) + ", steps on a window with windows of its own open: " +
        std::to_string(checks_.coveredSteps) +
        ", Enter typed in a frame: " + std::to_string(checks_.enterInFrame) +
        ", several cells pasted into a one-line box: " + std::to_string(checks_.pastedCells) +
        ", refusals naming a file's line: " + std::to_string(checks_.lineRefusals) +
        ", menu entries reached by keys: " + std::to_string(checks_.menusByKeys) +
        ", of them across the bar: " + std::to_string(checks_.acrossTheBar) +
        "; files the other program wrote: " + std::to_string(m.wrote) +
        ", of them as a save took the lock: " + std::to_string(m.wroteUnderLock) +
        ", questions about them answered Yes: " + std::to_string(m.askedYes) +
        ", No: " + std::to_string(m.askedNo) +
        ", found as answered: " + std::to_string(m.foundAsAnswered) +
        "; on a share, locks of the program's saves taken for gone: " + std::to_string(m.tookOver) +
        ", folders found untouched meanwhile: " + std::to_string(m.untouched) +
        ", kills' locks left: " + std::to_string(m.leftByKill) +
        ", taken over by time: " + std::to_string(m.takenByTime) +
        "; folders copied during a save and saved into: " + std::to_string(m.copiedDuringSave) +
        "; what can never be a lock left in a folder: " + std::to_string(m.planted) +
        ", saves refused over it at once: " + std::to_string(m.refusedAtOnce) +
        ", saves there that went through once it was removed: " +
        std::to_string(m.throughOnceCleared) +
        "; this machine's lock clock stepped ahead of the share's: " +
        std::to_string(m.clockSteps) +
        ", saves on a machine ahead of the disk that found a file rewritten in their second: " +
        std::to_string(m.rewritesFound) +
        "; on a share, holders stopped inside their renames past their time: " +
        std::to_string(m.holdersStopped) +
        ", woken as a save of the program finished their save: " + std::to_string(m.holdersWoken) +
        "\n";
    Record& r = record();
    std::lock_guard lock(r.m);
    if (r.log)
        std::fputs(met.c_str(), r.log);
    std::fprintf(stderr, "%s: %s", r.run.c_str(), met.c_str());
}

// A step, watched by the watchdog from its start to its end.
void Explorer::step(int n, const std::function<void()>& take, std::uint64_t killDraw) {
    {
        std::lock_guard lock(record().m);
        record().step = n;
    }
    step_ = n;
    timed([&] {
        armKill(killDraw);
        ended_ = inLoop([&] {
            take();
            // As in main: once the end has been asked, the loop runs nothing more.
            if (!forms::programEnding())
                settle();
        });
        if (other_.met.spunAfterEnd > 0)
            fail("a save's wait tried again at once after the program's end: it spins through "
                 "the time it should sleep");
        if (disarmKill())
            startAfterKill();
        other_.passTime(StepMs);
        other_.afterStep(n);
        if (ended_ || openWindows().empty()) {
            session_.note("the program has ended; it is started again");
            stop();
            start();
        }
    });
    finishStep();
    dialogs_.clear();
}

template <class Work> void Explorer::timed(Work work) {
    announcedLong = false;
    stepOwnStarted = ownSeconds();
    stepStarted = nowMs();
    work();
    stepStarted = -1;
}

// As main starts the program, then the user's opening in its event loop; `started` looks at what
// the start did before the user does anything.
void Explorer::start(const std::function<void()>& started) {
    ended_ = false;
    forgetRun();
    other_.programStarted();
    running_ = options_.program->start(platform_, common::endProgram);
    if (started)
        started();
    ended_ = inLoop([this] {
        settle();
        open();
    });
}

void Explorer::forgetRun() {
    rt::testing::forgetOwnWrites();
    rt::testing::forgetKnownFiles();
    rt::testing::forgetNotices();
}

bool Explorer::inLoop(const std::function<void()>& work) {
    bool ended = true;
    // Asked before the loop runs (a start that ended the program): the loop would forget it.
    if (!forms::programEnding()) {
        constexpr int WorkDone = 7;
        QMetaObject::invokeMethod(
            qApp,
            [&work] {
                work();
                if (!forms::programEnding())
                    QCoreApplication::exit(WorkDone);
            },
            Qt::QueuedConnection);
        ended = QApplication::exec() != WorkDone;
    }
    if (ended) {
        // As main, once its loop has returned.
        const int before = checks_.messagesSeen;
        atEnd_ = true;
        forms::showKeptMessages(dialogs_);
        atEnd_ = false;
        checks_.keptForEnd += checks_.messagesSeen - before;
    }
    return ended;
}

// The program's opening, each action logged under the step under way; it stops where a
// window or control it needs is not there (a dialog may have been answered otherwise).
void Explorer::open() {
    opening_ = true;
    const auto& openings = options_.program->openings;
    const std::vector<OpeningStep> none;
    const std::vector<OpeningStep>& opening =
        openings.empty() ? none : openings[options_.seed % openings.size()];
    // The first start's opening imports a file laid out as a spreadsheet writes it: refused,
    // naming its line, before the opening can go on.
    std::string sheet;
    for (const OpeningStep& o : opening)
        for (const std::string& name : spreadsheetFiles(options_.seed))
            if (step_ == 0 && sheet.empty() &&
                (o.value == name ||
                 std::find(o.answers.begin(), o.answers.end(), name) != o.answers.end()))
                sheet = name;
    const int refusedBefore = checks_.lineRefusals;
    for (const OpeningStep& o : opening) {
        QPointer<QWidget> window;
        for (const auto& w : openWindows())
            if (w->objectName().toStdString() == o.window)
                window = w;
        std::optional<Target> target;
        if (window)
            for (const Target& t : targetsOf(window, session_.top()))
                if (t.kind != Kind::Key && t.kind != Kind::Close && targetKey(t) == o.control) {
                    target = t;
                    break;
                }
        if (!target) {
            // In the folder as laid out, the first start's opening goes as it was written: the
            // example files import as they did, whether or not they begin with a byte-order mark.
            if (step_ == 0 && (sheet.empty() || checks_.lineRefusals == refusedBefore))
                fail("the opening stops at the program's first start: " + o.window + " " +
                     o.control + " is not there");
            session_.note("the opening stops: " + o.window + " " + o.control + " is not there");
            break;
        }
        window->raise();
        window->activateWindow();
        pump();
        if (!window || !target->object)
            break;
        session_.scripted.assign(o.answers.begin(), o.answers.end());
        act(0, window, *target, &o.value);
        settle();
        session_.scripted.clear();
        if (forms::programEnding() || openWindows().empty())
            break;
    }
    if (!sheet.empty() && checks_.lineRefusals == refusedBefore)
        fail("the opening imported " + sheet +
             ", laid out as a spreadsheet of a comma locale writes it, and nothing refused it "
             "naming a line: its decimal commas were read as something they are not");
    opening_ = false;
}

// As the program's end leaves things: its windows closed, the closed ones deleted by the
// event loop's last pass, then the main window and the state.
void Explorer::stop() {
    closeAll();
    flush();
    processes_.forgetProgram();
    running_.reset();
    flush();
}

// What the program's "end now" does on the desktop.
void Explorer::endNow() {
    if (other_.waiting())
        ++checks_.endsInWait;
    forms::quitApplication();
}

void Explorer::closeAll() {
    std::vector<QPointer<QWidget>> all;
    for (QWidget* w : topLevelsInOrder())
        all.emplace_back(w);
    for (auto& w : all) {
        if (!w)
            continue;
        if (auto* f = qobject_cast<forms::FormWindow*>(w.data()))
            f->closeWithoutAsking();
        else
            w->close();
    }
}

void Explorer::flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's timers: a step stands for a fixed time, in which each of them fires as
// often as its interval allows.
std::vector<QPointer<QTimer>> Explorer::programTimers() {
    std::vector<QPointer<QTimer>> out;
    for (QWidget* w : topLevelsInOrder())
        for (QTimer* t : w->findChildren<QTimer*>())
            if (t->isActive())
                out.emplace_back(t);
    return out;
}

// The event loop's work that follows a user's action (painting, layouts, deletions).
void Explorer::pump() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        flush();
    }
}

void Explorer::settle() {
    pump();
    for (int slice = 1; slice * SliceMs <= StepMs; ++slice)
        tickAt(slice * SliceMs);
    pump();
}

int Explorer::tickAt(int ms) {
    int fired = 0;
    for (const auto& t : programTimers()) {
        // An earlier tick may have deleted or stopped it.
        if (!t || !t->isActive())
            continue;
        // A slower timer than a step fires once a step.
        const int every = std::clamp(t->interval(), SliceMs, StepMs);
        if (ms % every != 0)
            continue;
        QTimerEvent tick(t->timerId());
        virtualTick = &tick;
        QCoreApplication::sendEvent(t, &tick);
        virtualTick = nullptr;
        ++fired;
    }
    return fired;
}

void Explorer::betweenTries() {
    // Once the end has been asked the wait's loop returns at once: nothing between its tries
    // answers the window system any more.
    if (forms::programEnding())
        fail("a save's wait went on running the program's events after the program's end");
    if (retriedWait_ != other_.met.waits) {
        retriedWait_ = other_.met.waits;
        ++other_.met.retried;
    }
    for (int slice = 0; slice < 2; ++slice) {
        waitMs_ = (waitMs_ + SliceMs) % (StepMs * 100);
        other_.met.timers += tickAt(waitMs_);
        other_.passTime(SliceMs);
    }
    // A user who sees nothing happen presses a key or clicks, mostly at once, now and then
    // later in the wait; once is enough to meet its refusal. The opening's saves wait too (a
    // start after the program ended), and the user there is as impatient.
    if (underDialog_.empty() && inputInWait_ != other_.met.waits && session_.rng.rarely(75) &&
        inputDuringWait())
        inputInWait_ = other_.met.waits;
    if (const auto action = actionWhileDialogUp("save's wait"))
        action();
}

bool Explorer::inputDuringWait() {
    // The window they work in, else the one on top they turn to.
    // A click in the middle of a window lands there only where no window of its own lies over
    // it.
    const auto reached = [](const QWidget* w) { return onTop(w) && windowsOver(w).empty(); };
    QPointer<QWidget> window = QApplication::activeWindow();
    if (!window || !reached(window)) {
        window = nullptr;
        for (const auto& w : openWindows())
            if (reached(w))
                window = w;
    }
    if (!window)
        return false;
    const bool key = session_.rng.chance(50);
    underDialog_ = "save's wait";
    begin(step_, window, key ? "a key typed" : "a click in the middle of the window");
    underDialog_.clear();
    ++other_.met.input;
    const Heard heard(window);
    if (key)
        forms::testing::windowKey(window, Qt::Key_A, {}, "a");
    else
        forms::testing::WindowMouse(window).click(
            Qt::LeftButton, QPointF(window->width() / 2.0, window->height() / 2.0));
    // What this input made the window tell: an earlier refusal there tells nothing of it.
    if (!window || !heard.told("Not taken"))
        fail(std::string("a ") + (key ? "key" : "click") +
             " during a save's wait was not refused and told");
    ++other_.met.refused;
    session_.note("refused and told");
    return true;
}

void Explorer::begin(int step, QWidget* window, const std::string& what) {
    Record& r = record();
    std::lock_guard lock(r.m);
    if (!underDialog_.empty()) {
        const std::string line = "      while the " + underDialog_ +
                                 " is up: " + (window ? className(window) + " " : "") + what + "\n";
        r.current += line;
        if (r.echo)
            std::fputs(line.c_str(), stderr);
        return;
    }
    if (opening_) {
        const std::string line =
            "    opening: " + (window ? className(window) + " " : "") + what + "\n";
        r.current += line;
        if (r.echo)
            std::fputs(line.c_str(), stderr);
        return;
    }
    r.current = options_.program->key + "#" + std::to_string(options_.seed) + " step " +
                std::to_string(step) + ": " + (window ? className(window) + " " : "") + what + "\n";
    if (r.echo)
        std::fputs(r.current.c_str(), stderr);
}

// The window and control the step under way takes, as its log line names them.
void Explorer::taking(const std::string& window, int ordinal, const std::string& target) {
    Record& r = record();
    std::lock_guard lock(r.m);
    r.taken = window + " " + std::to_string(ordinal) + " | " + target + " |";
    r.drawn = &session_.rng.drawn;
}

void Explorer::finishStep() {
    Record& r = record();
    std::lock_guard lock(r.m);
    logStep(r);
    r.taken.clear();
    r.done.push_back(std::move(r.current));
    r.current.clear();
    if (r.done.size() > KeptSteps)
        r.done.pop_front();
}

void Explorer::takeStep(int step) {
    Rng& rng = session_.rng;
    // Only a window no other lies over takes the user's press.
    std::vector<QPointer<QWidget>> windows;
    for (const auto& w : openWindows())
        if (onTop(w))
            windows.push_back(w);
    if (windows.empty())
        return;
    QPointer<QWidget> window = rng.pick(windows);
    std::vector<Target> targets = targetsOf(window, session_.top());
    // Windows of its own lie over part of it: the user takes what shows beside them.
    if (!windowsOver(window).empty()) {
        ++checks_.coveredSteps;
        std::erase_if(targets, [&](const Target& t) { return underItsOwn(window, t); });
    }
    std::vector<std::string> keys;
    std::vector<long long> weights;
    long long total = 0;
    for (const Target& t : targets) {
        keys.push_back(className(window) + " " + targetKey(t));
        // Controls taken less often so far weigh more, so that a run goes on to the windows
        // and states behind them instead of taking the first ones again and again.
        const long long w = weight(t.kind) * 64 / (1 + takenCount_[keys.back()]);
        weights.push_back(std::max(1LL, w));
        total += weights.back();
    }
    auto r = static_cast<long long>(rng.below(static_cast<std::size_t>(total)));
    std::size_t chosen = targets.size() - 1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (r < weights[i]) {
            chosen = i;
            break;
        }
        r -= weights[i];
    }
    ++takenCount_[keys[chosen]];
    const Target& target = targets[chosen];
    taking(className(window), ordinal(window), targetKey(target));
    rng.drawn.clear();

    // The user first brings the window to the front.
    window->raise();
    window->activateWindow();
    pump();
    if (!window || !target.object) {
        begin(step, nullptr, "the window went when brought to the front");
        return;
    }
    noteActedOn(window);
    act(step, window, target);
}

// The place of a window among the open windows of its class, in the order they were shown.
int Explorer::ordinal(const QWidget* window) {
    int k = 0;
    for (const auto& w : openWindows()) {
        if (w == window)
            return k;
        if (className(w) == className(window))
            ++k;
    }
    return k;
}

namespace {

// A file of numbers as a spreadsheet of a comma locale writes it: each number with a decimal
// point takes a decimal comma, whole numbers too where the cells' format shows two decimals
// ("0,00"), and the items of a line stand apart by semicolons (its delimited text) or tabs.
std::string spreadsheetForm(const std::string& bytes, bool semicolons, bool twoDecimals) {
    std::string out;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string cells;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t begin = line.find_first_not_of(" ,\t", at);
            if (begin == std::string::npos)
                break;
            at = line.find_first_of(" ,\t", begin);
            std::string item =
                line.substr(begin, at == std::string::npos ? std::string::npos : at - begin);
            const bool number = rt::isNumeric(item);
            if (number && item.find('.') != std::string::npos)
                std::replace(item.begin(), item.end(), '.', ',');
            else if (number && twoDecimals)
                item += ",00";
            cells += (cells.empty() ? "" : semicolons ? ";" : "\t") + item;
        }
        out += cells + "\r\n";
    }
    return out;
}

// The example files in a program folder, the project "north" holding the survey data file and
// the design it was made with, as the examples' walk-through leaves them. `marked`: each begins
// with a byte-order mark, as a spreadsheet's "CSV UTF-8" writes it (its lines end in CR LF, as
// the examples' do).
// The help documents are not shipped: one small document of the run's own stands for each of
// them, so that the help windows open.
void layOut(const std::filesystem::path& examples, const std::filesystem::path& helpDocument,
            const std::filesystem::path& folder, bool marked, std::uint64_t seed) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "data" / "north");
    const auto place = [marked, seed](const fs::path& from, const fs::path& to) {
        const std::vector<std::string>& sheets = spreadsheetFiles(seed);
        const bool sheet =
            std::find(sheets.begin(), sheets.end(), from.filename().string()) != sheets.end();
        if (!marked && !sheet) {
            fs::copy_file(from, to);
            return;
        }
        std::optional<std::string> bytes =
            rt::readFile(from, std::numeric_limits<std::size_t>::max());
        if (bytes && sheet)
            bytes = spreadsheetForm(*bytes, seed / 4 % 2 == 0, seed / 8 % 2 == 1);
        if (!bytes ||
            rt::replaceFile(to, (marked ? std::string(rt::ByteOrderMark) : std::string()) +
                                    *bytes) != rt::SysError::None)
            fail("the run could not lay out " + to.string());
    };
    for (const auto& e : fs::directory_iterator(examples)) {
        const auto ext = e.path().extension();
        if (ext != ".txt" && ext != ".svy" && ext != ".prd")
            continue;
        place(e.path(), folder / e.path().filename());
        if (ext == ".svy" || e.path().filename() == "NF01gps1.txt")
            place(e.path(), folder / "data" / "north" / e.path().filename());
    }
    if (helpDocument.empty())
        return;
    fs::create_directories(folder / HelpFolder);
    for (int nn = 0; nn <= 120; ++nn) {
        char name[32];
        std::snprintf(name, sizeof name, "hdoc%02d.rtf", nn);
        fs::copy_file(helpDocument, folder / HelpFolder / name);
    }
    fs::copy_file(helpDocument, folder / HelpFolder / "hdoc_norvik.rtf");
}

} // namespace

void run(const RunOptions& options) {
    // A fixed hash order, so that whatever Qt keeps in hashes comes out the same in every run.
    QHashSeed::setDeterministicGlobalSeed();
    common::keepFreedMemory();
    catchFailures();
    Record& r = record();
    r.run = options.program->name + ", seed " + std::to_string(options.seed);
    r.replay =
        "TAVO_EXPLORE_REPLAY=" + options.program->key + ":" + std::to_string(options.seed) + ":";
    r.numbered = !options.replay;
    r.replayTail = options.replayCommand;
    r.echo = options.echo;

    // Headless unless told otherwise (a replay may be watched on a screen).
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "explore_tests";
    char* argv[] = {name, nullptr};
    ExploreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    {
        // The program folder lies in a folder of its own, under a fixed name: a folder list
        // that shows the folder above it then shows the same in every run.
        tavotest::TempDir temporary;
        const std::filesystem::path folder = temporary.path() / "program";
        std::filesystem::create_directory(folder);
        std::filesystem::current_path(folder);
        // Every other seed imports files with a byte-order mark.
        layOut(options.examples, options.helpDocument, folder, options.seed % 2 == 1, options.seed);
        r.logPath = (folder / LogName).string();
        r.log = std::fopen(r.logPath.c_str(), "w");
        Watchdog watchdog(options.stepSeconds, 180);
        Explorer(options, folder).run();
        std::lock_guard lock(r.m);
        r.finished = true;
        if (r.log)
            std::fclose(r.log);
        r.log = nullptr;
    }
    reportEntered(options);
    std::fprintf(stderr, "%s: %d steps passed\n", r.run.c_str(),
                 options.replay ? static_cast<int>(options.replay->steps.size()) : options.steps);
}

} // namespace explore
