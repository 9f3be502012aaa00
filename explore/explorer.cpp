// SPDX-License-Identifier: GPL-3.0-or-later
#include "explorer.h"

#include "common/heap_settings.h"
#include "forms/chart.h"
#include "forms/dialogs_detail.h"
#include "forms/folderlist.h"
#include "forms/picturebox.h"
#include "forms/testing/scripted.h"
#include "forms/testing/windowmouse.h"
#include "forms/window.h"
#include "runtime/convert.h"
#include "testing/tempdir.h"

#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsView>
#include <QHashSeed>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <execinfo.h>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define EXPLORE_SANITIZED 1
#endif

namespace explore {

namespace {

// ---- The record of the run -------------------------------------------------------------------
// A failure can be noticed on the program's thread (an exception, an abort), in the sanitizers'
// death callback or on the watchdog's thread; each prints the same record, so it lives here.

constexpr std::size_t KeptSteps = 40;

struct Record {
    std::mutex m;
    std::deque<std::string> done; // the last steps taken, each with its dialog lines
    std::string current;          // the step under way
    std::string run;              // "TAVO-VEDI, seed 7"
    std::string replay;           // "TAVO_EXPLORE_REPLAY=vedi:7:" and the step, then the command
    std::string replayTail;
    bool numbered = true; // the replay names the step it goes to
    int step = 0;
    bool finished = false; // every step taken: what follows is the end of the process
    bool echo = false;
    std::FILE* log = nullptr; // every step, in the run's folder, kept when the run fails
    std::string logPath;
    // The step under way as a replay takes it again: "<window class> <ordinal> | <control> |",
    // and the draws it has made so far.
    std::string taken;
    const std::vector<std::size_t>* drawn = nullptr;
};

// Begins the line of a step's log that a replay reads: the step as taken, then its draws.
const char* const LoggedMark = "    = ";

// The step under way into the log, with the line a replay reads; a failing step too, so that
// its log replays up to the failure.
void logStep(Record& r) {
    if (!r.log || r.current.empty())
        return;
    std::fputs(r.current.c_str(), r.log);
    if (r.step > 0 && !r.taken.empty()) {
        std::string line = std::string(LoggedMark) + r.taken;
        if (r.drawn)
            for (std::size_t d : *r.drawn)
                line += " " + std::to_string(d);
        std::fputs((line + "\n").c_str(), r.log);
    }
}

Record& record() {
    static Record* r = new Record; // outlives every exit path, the sanitizers' included
    return *r;
}

std::atomic<bool> reported{false};
// Milliseconds on the steady clock when the step under way began; -1 between steps.
std::atomic<long long> stepStarted{-1};
pthread_t programThread;
pid_t programTid = 0;
// The program's thread's own time (see ownSeconds) when the step under way began, and whether
// the program has announced that what the step does takes long.
std::atomic<double> stepOwnStarted{0};
std::atomic<bool> announcedLong{false};

double seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The program's thread's time so far, working or waiting (a sleep, a file), less the time it
// stood ready while other processes had the processors (the scheduler's count, in nanoseconds,
// second in its schedstat): a loaded machine does not make a step slow. Where the system does
// not count that, the thread's processor time.
double ownSeconds() {
    const std::string stat = "/proc/self/task/" + std::to_string(programTid) + "/schedstat";
    if (std::FILE* f = std::fopen(stat.c_str(), "r")) {
        unsigned long long running = 0, waiting = 0;
        const bool read = std::fscanf(f, "%llu %llu", &running, &waiting) == 2;
        std::fclose(f);
        if (read) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            return seconds(now) - static_cast<double>(waiting) / 1e9;
        }
    }
    clockid_t clock{};
    timespec cpu{};
    if (pthread_getcpuclockid(programThread, &clock) == 0)
        clock_gettime(clock, &cpu);
    return seconds(cpu);
}

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void printRecord(const char* why) {
    if (reported.exchange(true))
        return;
    Record& r = record();
    // A signal may arrive while the program's thread holds the lock: print without it then.
    std::unique_lock lock(r.m, std::try_to_lock);
    if (r.finished)
        std::fprintf(stderr, "\n==== exploration of %s failed after its %d steps: %s\n",
                     r.run.c_str(), r.step, why);
    else
        std::fprintf(stderr, "\n==== exploration of %s failed at step %d: %s\n", r.run.c_str(),
                     r.step, why);
    std::fprintf(stderr, "==== the last steps:\n");
    for (const std::string& s : r.done)
        std::fputs(s.c_str(), stderr);
    if (!r.current.empty())
        std::fprintf(stderr, "%s    (step %d did not finish)\n", r.current.c_str(), r.step);
    if (r.log) {
        if (!r.finished)
            logStep(r);
        std::fflush(r.log);
        std::fprintf(stderr, "==== every step: %s\n", r.logPath.c_str());
    }
    if (r.numbered)
        std::fprintf(stderr, "==== replay: %s%d %s\n", r.replay.c_str(), r.step,
                     r.replayTail.c_str());
    else
        std::fprintf(stderr, "==== replay: %s\n", r.replayTail.c_str());
    std::fflush(stderr);
}

[[noreturn]] void fail(const std::string& why) {
    printRecord(why.c_str());
    std::_Exit(1);
}

void onAbort(int) {
    printRecord("the program aborted");
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// The watchdog's request: where the program's thread is stuck.
void onStackRequest(int) {
#ifdef EXPLORE_SANITIZED
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
}

#ifdef EXPLORE_SANITIZED
void onSanitizerDeath() {
    printRecord("a sanitizer report (above)");
}
#endif

void dropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "qt: %s\n", text.toLocal8Bit().constData());
}

// Fails a step that takes longer than a step may, unless the program announced it as long, or
// that has not returned after the freeze limit: far above any step on any machine. Either
// names the step and shows where the program's thread is.
class Watchdog {
  public:
    Watchdog(double stepSeconds, int freezeSeconds)
        : thread_([this, stepSeconds, freezeSeconds] {
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  const long long started = stepStarted;
                  if (started < 0)
                      continue;
                  std::string why;
                  if (nowMs() - started >= freezeSeconds * 1000LL) {
                      why = "the step has not returned after " + std::to_string(freezeSeconds) +
                            " s; where it is:";
                  } else {
                      const double used = ownSeconds() - stepOwnStarted;
                      if (used <= stepSeconds || announcedLong || stepStarted != started)
                          continue;
                      char text[160];
                      std::snprintf(text, sizeof text,
                                    "the step has taken more than the %.0f s a step may take; "
                                    "where it is:",
                                    stepSeconds);
                      why = text;
                  }
                  printRecord(why.c_str());
                  pthread_kill(programThread, SIGUSR2);
                  std::this_thread::sleep_for(std::chrono::seconds(5));
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- The log ---------------------------------------------------------------------------------

} // namespace

std::optional<LoggedRun> readLog(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    LoggedRun run;
    std::string line;
    LoggedStep* step = nullptr;
    bool started = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') {
            // "<key>#<seed> step <n>: ..."
            const auto hash = line.find('#'), at = line.find(" step "), colon = line.find(':');
            if (hash == std::string::npos || at == std::string::npos ||
                colon == std::string::npos || !(hash < at && at < colon))
                return std::nullopt;
            const int n = std::atoi(line.substr(at + 6, colon - at - 6).c_str());
            if (n == 0) {
                run.key = line.substr(0, hash);
                run.seed = std::strtoull(line.substr(hash + 1, at - hash - 1).c_str(), nullptr, 10);
                started = true;
                step = nullptr;
                run.start += line + "\n";
                continue;
            }
            run.steps.push_back({});
            step = &run.steps.back();
            step->number = n;
        } else if (step && line.rfind(LoggedMark, 0) == 0) {
            const std::string m = line.substr(std::strlen(LoggedMark));
            const auto first = m.find(" | "), last = m.rfind(" |");
            if (first == std::string::npos || last < first)
                return std::nullopt;
            std::istringstream head(m.substr(0, first));
            head >> step->window >> step->ordinal;
            step->target = m.substr(first + 3, last - first - 3);
            std::istringstream draws(m.substr(last + 2));
            for (std::size_t d; draws >> d;)
                step->draws.push_back(d);
        } else if (!step) {
            if (started)
                run.start += line + "\n";
            continue;
        }
        step->text += line + "\n";
    }
    if (!started)
        return std::nullopt;
    return run;
}

bool writeLog(const LoggedRun& run, const std::filesystem::path& file) {
    std::ofstream out(file);
    out << run.start;
    for (const LoggedStep& s : run.steps)
        out << s.text;
    return static_cast<bool>(out.flush());
}

namespace {

// ---- Randomness ----------------------------------------------------------------------------

// Its own generator (splitmix64), so that a seed gives the same run with any library. Every
// choice a step makes once its window and control are taken is a draw of below(): the draws
// are kept with the step in the log, and a replay of the log serves them again in their order
// (past the last, or beyond a draw's range, the first choice).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) {
        std::size_t v = 0;
        if (replaying) {
            if (!served.empty()) {
                v = served.front();
                served.pop_front();
            }
            if (v >= n)
                v = 0;
        } else {
            v = n == 0 ? 0 : static_cast<std::size_t>(next() % n);
        }
        drawn.push_back(v);
        return v;
    }
    // The draws since the last clear, and in a replay those still to serve.
    std::vector<std::size_t> drawn;
    std::deque<std::size_t> served;
    bool replaying = false;
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    // As chance, but a replay past its draws (which serves 0) never takes it.
    bool rarely(int percent) { return below(100) >= static_cast<std::size_t>(100 - percent); }
    template <class T> const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

  private:
    std::uint64_t s_;
};

// What a user types that no program expects.
const std::vector<std::string>& hostileTexts() {
    static const std::vector<std::string> texts = [] {
        std::string longText(5000, '0');
        for (std::size_t i = 0; i < longText.size(); ++i)
            longText[i] = static_cast<char>('1' + i % 9);
        return std::vector<std::string>{"",
                                        "-1",
                                        "0",
                                        "1e308",
                                        "-1e308",
                                        "1e-320",
                                        "nan",
                                        "inf",
                                        "99999999999",
                                        "2147483648",
                                        "32768",
                                        "abc",
                                        "1,5",
                                        "1.2.3",
                                        longText,
                                        "North \"field\"\t'A'"};
    }();
    return texts;
}

const std::vector<std::string>& exampleNames() {
    static const std::vector<std::string> names = {
        "transect_survey.txt",    "grid_survey.txt", "NF01data.svy",
        "profile_vuze.txt",       "north",           "NF01",
        "data/north/NF01gps1.txt"};
    return names;
}

// Shows a typed value in the log: escaped, long ones cut.
std::string shown(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 60)) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    if (text.size() > 60)
        out += "...(" + std::to_string(text.size()) + " characters)";
    return "\"" + out + "\"";
}

QString plainCaption(QString text) {
    return text.remove('&');
}

std::string className(const QObject* o) {
    return o->metaObject()->className();
}

// ---- The services a program reaches the desktop through --------------------------------------

// Where the run keeps its help documents and its log, in the program folder.
const char* const HelpFolder = "helpdocs";
const char* const LogName = "explore.log";

// Messages by which a program says that what it starts next takes long: a step that meets one
// may take longer than the limit of a step.
const std::vector<std::string>& longAnnouncements() {
    static const std::vector<std::string> texts = {" designs to analyze."};
    return texts;
}

class Session {
  public:
    Session(std::uint64_t seed, rt::Path folder) : rng(seed), folder(std::move(folder)) {}
    Rng rng;
    rt::Path folder;
    // The opening's answers to the dialogs its actions bring up, in order (see OpeningStep).
    std::deque<std::string> scripted;

    std::optional<std::string> nextScripted() {
        if (scripted.empty())
            return std::nullopt;
        std::string a = std::move(scripted.front());
        scripted.pop_front();
        return a;
    }

    // A line under the step under way: a dialog and its answer.
    void note(const std::string& line) {
        Record& r = record();
        std::lock_guard lock(r.m);
        r.current += "      " + line + "\n";
        if (r.echo)
            std::fprintf(stderr, "      %s\n", line.c_str());
    }

    // A value a user might type where `current` stands: half hostile, half plausible.
    std::string text(const std::string& current) {
        if (rng.chance(50))
            return rng.pick(hostileTexts());
        return plausible(current);
    }

    // Near a number where one stands; else a name of the examples, a field code or a count.
    std::string plausible(const std::string& current) {
        const auto number = [](double x) { return QString::number(x, 'g', 6).toStdString(); };
        if (!current.empty() && rt::isNumeric(current)) {
            const double v = rt::leadingValue(current);
            switch (rng.below(7)) {
            case 0:
                return number(v + 1);
            case 1:
                return number(v - 1);
            case 2:
                return number(v * 1.1);
            case 3:
                return number(v / 2);
            case 4:
                return number(v * 2);
            case 5:
                return number(static_cast<double>(rng.below(1000)) / 10);
            default:
                return current;
            }
        }
        switch (rng.below(4)) {
        case 0:
        case 1:
            return rng.pick(exampleNames());
        case 2:
            return rng.pick(std::vector<std::string>{"NF01", "SF02", "ab12"});
        default:
            return std::to_string(rng.below(13));
        }
    }

    // Every file of the program folder, the program's own outputs included, in name order;
    // not the help documents nor the run's log.
    std::vector<rt::Path> files() const {
        std::vector<rt::Path> out;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it.depth() == 0 && it->path().filename() == HelpFolder) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && it->path() != folder / LogName)
                out.push_back(it->path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The folder the run's folders lie in, alone in its own: the program folder's parent, as
    // a folder list names it.
    rt::Path top() const {
        std::error_code ec;
        const rt::Path p = std::filesystem::weakly_canonical(folder.parent_path(), ec);
        return ec ? folder.parent_path() : p;
    }

    std::vector<rt::Path> folders() const {
        return {folder, folder / "data", folder / "data" / "north"};
    }

    rt::Path relative(const rt::Path& p) const {
        std::error_code ec;
        auto r = std::filesystem::relative(p, folder, ec);
        return ec || r.empty() ? p : r;
    }
};

// The patterns of a dialog filter, "desc|*.txt;*.dat|desc|*.*".
std::vector<std::string> filterPatterns(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= filter.size(); ++i)
        if (i == filter.size() || filter[i] == '|') {
            parts.push_back(filter.substr(start, i - start));
            start = i + 1;
        }
    std::vector<std::string> patterns;
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        std::size_t s = 0;
        const std::string& p = parts[i];
        for (std::size_t j = 0; j <= p.size(); ++j)
            if (j == p.size() || p[j] == ';') {
                if (j > s)
                    patterns.push_back(p.substr(s, j - s));
                s = j + 1;
            }
    }
    return patterns;
}

// The answers a user might give, put to the program through the scripted dialogs one at a time,
// so that each dialog takes the answer chosen for it.
class RandomDialogs : public forms::testing::ScriptedDialogs {
  public:
    explicit RandomDialogs(Session& s) : s_(s) {}

    // What the user does, now and then, while a message, an input box or a file dialog is up
    // before answering it (the explorer's): nothing when it gives none.
    std::function<std::function<void()>(const std::string& dialog)> actionWhileUp;

    forms::Answer msgBox(const std::string& text, forms::Buttons buttons,
                         const std::string& title) override {
        for (const std::string& long_ : longAnnouncements())
            if (text.find(long_) != std::string::npos)
                announcedLong = true;
        forms::Answer a = forms::Answer::OK;
        const std::optional<std::string> scripted = s_.nextScripted();
        if (buttons == forms::Buttons::YesNo) {
            if (scripted)
                a = *scripted == "Yes" ? forms::Answer::Yes : forms::Answer::No;
            else
                a = s_.rng.chance(50) ? forms::Answer::Yes : forms::Answer::No;
        }
        s_.note("message " + explore::shown(title) + " " + explore::shown(text) + " -> " +
                (a == forms::Answer::OK    ? "OK"
                 : a == forms::Answer::Yes ? "Yes"
                                           : "No"));
        whileShowing(scripted, "message", [this, a, buttons] {
            if (buttons == forms::Buttons::YesNo)
                answer(a);
        });
        return ScriptedDialogs::msgBox(text, buttons, title);
    }

    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override {
        std::string typed;
        const std::optional<std::string> scripted = s_.nextScripted();
        const auto r = scripted ? 100 : s_.rng.below(100);
        if (scripted)
            typed = *scripted;
        else if (r < 20)
            typed = ""; // Cancel
        else if (r < 45)
            typed = defaultText;
        else if (r < 70)
            typed = s_.plausible(defaultText);
        else
            typed = s_.rng.pick(hostileTexts());
        s_.note("input box " + explore::shown(prompt) + " -> " + explore::shown(typed));
        whileShowing(scripted, "input box", [this, typed] { answerText(typed); });
        return ScriptedDialogs::inputBox(prompt, title, defaultText);
    }

    std::optional<rt::Path> openFile(const forms::FileDialogOptions& opts) override {
        std::optional<rt::Path> chosen;
        const std::optional<std::string> scripted = s_.nextScripted();
        const auto r = scripted ? 100 : s_.rng.below(100);
        if (scripted) {
            if (*scripted != "Cancel")
                chosen = s_.folder / *scripted;
        } else if (opts.executables) {
            if (r < 60)
                chosen = rt::Path("/bin/sh");
        } else {
            const std::vector<rt::Path> all = s_.files();
            std::vector<rt::Path> matching;
            const std::vector<std::string> patterns = filterPatterns(opts.filter);
            for (const rt::Path& f : all)
                for (const std::string& p : patterns)
                    if (fnmatch(p.c_str(), f.filename().c_str(), FNM_CASEFOLD) == 0) {
                        matching.push_back(f);
                        break;
                    }
            if (r < 45 && !matching.empty())
                chosen = s_.rng.pick(matching);
            else if (r < 65 && !all.empty())
                chosen = s_.rng.pick(all);
            else if (r < 73)
                chosen = (opts.folder.empty() ? s_.folder : opts.folder) / "missing file.txt";
            else if (r < 80)
                chosen = s_.rng.pick(s_.folders());
        }
        s_.note("open dialog " + explore::shown(opts.title) + " -> " +
                (chosen ? explore::shown(s_.relative(*chosen).string()) : "Cancel"));
        whileShowing(scripted, "open dialog", [this, chosen] { answerFile(chosen); });
        return ScriptedDialogs::openFile(opts);
    }

    std::optional<rt::Path> saveFile(const forms::FileDialogOptions& opts) override {
        std::optional<rt::Path> typed;
        const rt::Path in = opts.folder.empty() ? s_.folder : opts.folder;
        const std::optional<std::string> scripted = s_.nextScripted();
        const auto r = scripted ? 100 : s_.rng.below(100);
        if (scripted) {
            if (*scripted != "Cancel")
                typed = s_.folder / *scripted;
        } else if (r < 30)
            typed = in / (opts.proposedName.empty() ? "explored" : opts.proposedName);
        else if (r < 45)
            typed = s_.folder / "data" / "north" / ("out" + std::to_string(s_.rng.below(4)));
        else if (r < 60) {
            const std::vector<rt::Path> all = s_.files();
            if (!all.empty())
                typed = s_.rng.pick(all);
        } else if (r < 65)
            typed = s_.rng.pick(s_.folders());
        else if (r < 70)
            typed = s_.folder / "no such folder" / "out.txt";
        else if (r < 75)
            typed = in / (s_.rng.chance(50) ? hostileTexts().back() : hostileTexts()[14]);
        s_.note("save dialog " + explore::shown(opts.title) + " -> " +
                (typed ? explore::shown(s_.relative(*typed).string()) : "Cancel"));
        whileShowing(scripted, "save dialog", [this, typed] { answerFile(typed); });
        return ScriptedDialogs::saveFile(opts);
    }

    QColor colourDialog(const QColor& initial) override {
        if (s_.rng.chance(50)) {
            s_.note("colour dialog -> Cancel");
        } else {
            QColor c(static_cast<int>(s_.rng.below(256)), static_cast<int>(s_.rng.below(256)),
                     static_cast<int>(s_.rng.below(256)));
            s_.note("colour dialog -> " + c.name().toStdString());
            answerColour(c);
        }
        return ScriptedDialogs::colourDialog(initial);
    }

  private:
    // Gives the dialog about to show its answer, unless the user acts while it is up (never
    // under a scripted answer) and the window it belongs to closes meanwhile: the dialog then
    // goes with it, answered as cancelled, as the real one is. The action runs inside the
    // dialog, with the deletions its own event loop runs.
    void whileShowing(const std::optional<std::string>& scripted, const std::string& dialog,
                      std::function<void()> give) {
        std::function<void()> action = scripted || !actionWhileUp ? nullptr : actionWhileUp(dialog);
        if (!action) {
            give();
            return;
        }
        whileNextShown([this, dialog, action = std::move(action), give = std::move(give)] {
            const QPointer<QWidget> owner = forms::dialogOwner();
            const bool owned = owner;
            action();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const auto* form = qobject_cast<const forms::FormWindow*>(owner.data());
            if (owned && (!owner || (form && form->isUnloaded())))
                s_.note("the " + dialog + " went with its window, unanswered");
            else
                give();
        });
    }

    Session& s_;
};

// Programs and pages that start, fail to start, or start and then fail.
class RandomProcesses : public forms::Processes {
  public:
    explicit RandomProcesses(Session& s) : s_(s) {}
    bool start(const std::string& program, const std::vector<std::string>& args, std::string* error,
               forms::FailureHandler onFailure) override {
        std::string line = "start " + shown(program);
        for (const auto& a : args)
            line += " " + shown(a);
        return outcome(line, error, std::move(onFailure));
    }
    bool openUrl(const std::string& url, std::string* error,
                 forms::FailureHandler onFailure) override {
        return outcome("open page " + shown(url), error, std::move(onFailure));
    }

  private:
    bool outcome(const std::string& line, std::string* error, forms::FailureHandler onFailure) {
        const auto r = s_.rng.below(100);
        if (r < 10) {
            s_.note(line + " -> cannot start");
            if (error)
                *error = "No such file or directory";
            return false;
        }
        if (r < 20 && onFailure) {
            s_.note(line + " -> ends with a failure");
            // As the real one reports it: later, on the windows' thread.
            QMetaObject::invokeMethod(qApp, std::move(onFailure), Qt::QueuedConnection);
            return true;
        }
        s_.note(line + " -> started");
        return true;
    }
    Session& s_;
};

// Draws every page as the recording printer does, keeps none, and now and then fails.
class ExplorePrinter : public forms::testing::RecordingPrinter {
  public:
    explicit ExplorePrinter(Session& s) : s_(s) {}
    std::string printImage(const QImage& image, int left, int top, const rt::Path& folder,
                           const std::string& name) override {
        return printed(
            name, [&] { return RecordingPrinter::printImage(image, left, top, folder, name); });
    }
    std::string printTitledImage(const std::string& title, const QImage& image,
                                 const rt::Path& folder, const std::string& name,
                                 const forms::MapLegend* legend) override {
        return printed(name, [&] {
            return RecordingPrinter::printTitledImage(title, image, folder, name, legend);
        });
    }
    std::string printPage(const forms::PrintPage& page, const rt::Path& folder,
                          const std::string& name) override {
        return printed(name, [&] { return RecordingPrinter::printPage(page, folder, name); });
    }

  private:
    template <class F> std::string printed(const std::string& name, F print) {
        if (s_.rng.chance(10)) {
            s_.note("print " + shown(name) + " -> the printer fails");
            return "The printer did not answer.";
        }
        std::string r = print();
        pages.clear();
        layouts.clear();
        s_.note("print " + shown(name) + " -> printed");
        return r;
    }
    Session& s_;
};

// ---- Events ------------------------------------------------------------------------------

const char* const SeqProperty = "exploreShown";
std::uint64_t windowsShown = 0;
// The window classes shown in the run, and those a random step acted on, each with the
// classes it derives from.
std::set<std::string> entered, actedOn;

void note(std::set<std::string>& classes, const QWidget* w) {
    if (!qobject_cast<const forms::FormWindow*>(w))
        return;
    for (const QMetaObject* m = w->metaObject(); m && m != &forms::FormWindow::staticMetaObject;
         m = m->superClass())
        classes.insert(m->className());
}

void enter(const QWidget* w) {
    note(entered, w);
}

// The explorer's own tick of a program's timer (see settle()).
const QEvent* virtualTick = nullptr;

// A timer the event loop fires because its interval has passed on the wall clock: how much time
// a step takes must never decide what a run does.
bool firedByTheClock(QObject* receiver, QEvent* e) {
    if (e->type() != QEvent::Timer || e == virtualTick)
        return false;
    const int id = static_cast<QTimerEvent*>(e)->timerId();
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        for (const auto& t : dispatcher->registeredTimers(receiver))
            if (t.timerId == id)
                return t.interval > 0;
    return false;
}

// Catches what leaves a handler by an exception, and numbers windows as they are first shown
// (their order in a run, never their address, decides which one a step takes). A timer with
// an interval never fires by the clock: the program's timers fire as the explorer ticks them,
// once a step stands for a fixed time, and Qt's own (a blinking cursor, an item view's delayed
// scroll, a single shot of the programs' or Qt's) not at all. A timer without one fires as the
// event loop next runs, whatever the time.
class ExploreApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        try {
            if (firedByTheClock(receiver, e))
                return true;
            if (e->type() == QEvent::Show && receiver->isWidgetType() &&
                static_cast<QWidget*>(receiver)->isWindow() &&
                !receiver->property(SeqProperty).isValid()) {
                receiver->setProperty(SeqProperty, QVariant::fromValue(++windowsShown));
                enter(static_cast<QWidget*>(receiver));
            }
            return QApplication::notify(receiver, e);
        } catch (const std::exception& ex) {
            fail(std::string("an exception left a handler: ") + ex.what());
        } catch (...) {
            fail("an exception left a handler");
        }
    }
};

bool shownBefore(const QWidget* a, const QWidget* b) {
    const QVariant sa = a->property(SeqProperty), sb = b->property(SeqProperty);
    if (sa.isValid() != sb.isValid())
        return sa.isValid();
    if (sa.isValid())
        return sa.toULongLong() < sb.toULongLong();
    return className(a) < className(b);
}

// Every top-level window in the order it was first shown.
std::vector<QWidget*> topLevelsInOrder() {
    QWidgetList all = QApplication::topLevelWidgets();
    std::vector<QWidget*> out(all.begin(), all.end());
    std::sort(out.begin(), out.end(), shownBefore);
    return out;
}

std::vector<QPointer<QWidget>> openWindows() {
    std::vector<QPointer<QWidget>> out;
    for (QWidget* w : topLevelsInOrder()) {
        const Qt::WindowType t = w->windowType();
        if (!w->isVisible() || (t != Qt::Window && t != Qt::Dialog && t != Qt::Tool))
            continue;
        if (auto* f = qobject_cast<forms::FormWindow*>(w); f && f->isUnloaded())
            continue;
        out.emplace_back(w);
    }
    return out;
}

void sendKey(const QPointer<QWidget>& w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    if (!w)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

int keyOf(QChar c) {
    if (c == '\t')
        return Qt::Key_Tab;
    if (c == '\n' || c == '\r')
        return Qt::Key_Return;
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        return c.toUpper().unicode();
    return Qt::Key_unknown;
}

void sendMouse(const QPointer<QWidget>& w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
    if (!w)
        return;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QCoreApplication::sendEvent(w, &e);
}

// A click (or a double click) as the mouse gives it.
void clickAt(const QPointer<QWidget>& w, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers mods,
             bool twice) {
    sendMouse(w, QEvent::MouseButtonPress, at, b, b, mods);
    sendMouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton, mods);
    if (twice) {
        sendMouse(w, QEvent::MouseButtonDblClick, at, b, b, mods);
        sendMouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton, mods);
    }
}

// ---- What a step can do --------------------------------------------------------------------

enum class Kind {
    Menu,
    Button,
    Check,
    Option,
    Text,
    Combo,
    List,
    Folder,
    Grid,
    Scroll,
    Mouse,
    Key,
    Close
};

// How often a step takes one control of each kind: the window's own keys and close box
// less often than any one control, so that a window is used before it is closed.
int weight(Kind k) {
    switch (k) {
    case Kind::Menu:
    case Kind::Button:
    case Kind::Text:
    case Kind::Mouse:
        return 4;
    case Kind::Key:
    case Kind::Close:
        return 1;
    default:
        return 2;
    }
}

struct Target {
    Kind kind;
    QPointer<QObject> object;
    std::string path; // a menu entry's captions
    std::vector<QPointer<QMenu>> menus;
};

// A control as the count of its uses knows it: the same in every instance of its window.
std::string targetKey(const Target& t) {
    if (t.kind == Kind::Key)
        return "key";
    if (t.kind == Kind::Close)
        return "close box";
    return t.path.empty() ? t.object->objectName().toStdString() : t.path;
}

void addMenuEntries(const QList<QAction*>& actions, const std::string& path,
                    std::vector<QPointer<QMenu>> menus, std::vector<Target>& out) {
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        const std::string caption = plainCaption(a->text()).toStdString();
        const std::string here = path.empty() ? caption : path + " > " + caption;
        if (QMenu* m = a->menu()) {
            auto inner = menus;
            inner.emplace_back(m);
            addMenuEntries(m->actions(), here, inner, out);
        } else {
            out.push_back({Kind::Menu, a, here, menus});
        }
    }
}

// Whether any of a control shows: a chart is wholly covered by the view it draws in, which
// shows for it.
bool shows(QWidget* c) {
    if (auto* chart = qobject_cast<forms::Chart*>(c))
        if (auto* view = chart->findChild<QGraphicsView*>())
            return !view->viewport()->visibleRegion().isEmpty();
    return !c->visibleRegion().isEmpty();
}

// The entries of a folder list a step may take: the run's own folders and those on the way
// down to them. Any other folder of the machine lists what differs from machine to machine
// and from run to run.
std::vector<int> folderEntries(const forms::FolderList* list, const rt::Path& own) {
    std::vector<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        const rt::Path p = list->folderAt(row);
        const auto [a, b] = std::mismatch(p.begin(), p.end(), own.begin(), own.end());
        // p within own (own's parts all matched), or p on the way to it (p's parts all matched).
        if (b == own.end() || a == p.end())
            rows.push_back(row);
    }
    return rows;
}

// The controls of a window a user can reach: named (every control carries its name; Qt's own
// parts have none), visible, enabled and not wholly covered. `own` is the folder the run's
// folders lie in.
std::vector<Target> targetsOf(QWidget* window, const rt::Path& own) {
    std::vector<Target> out;
    if (auto* mw = qobject_cast<QMainWindow*>(window))
        if (auto* bar = qobject_cast<QMenuBar*>(mw->menuWidget()); bar && bar->isVisible())
            addMenuEntries(bar->actions(), "", {}, out);
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
            continue;
        if (!c->isVisible() || !c->isEnabled() || !shows(c))
            continue;
        Kind k;
        if (qobject_cast<forms::Chart*>(c) || qobject_cast<forms::PictureBox*>(c))
            k = Kind::Mouse;
        else if (auto* f = qobject_cast<forms::FolderList*>(c)) {
            if (folderEntries(f, own).empty())
                continue;
            k = Kind::Folder;
        } else if (qobject_cast<QCheckBox*>(c))
            k = Kind::Check;
        else if (qobject_cast<QRadioButton*>(c))
            k = Kind::Option;
        else if (qobject_cast<QAbstractButton*>(c))
            k = Kind::Button;
        else if (auto* le = qobject_cast<QLineEdit*>(c)) {
            if (le->isReadOnly())
                continue;
            k = Kind::Text;
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(c)) {
            if (pe->isReadOnly())
                continue;
            k = Kind::Text;
        } else if (auto* te = qobject_cast<QTextEdit*>(c)) {
            if (te->isReadOnly())
                continue;
            k = Kind::Text;
        } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            if (cb->count() == 0)
                continue;
            k = Kind::Combo;
        } else if (auto* t = qobject_cast<QTableWidget*>(c)) {
            if (t->rowCount() == 0 || t->columnCount() == 0)
                continue;
            k = Kind::Grid;
        } else if (auto* l = qobject_cast<QListWidget*>(c)) {
            if (l->count() == 0)
                continue;
            k = Kind::List;
        } else if (auto* s = qobject_cast<QAbstractSlider*>(c)) {
            if (s->maximum() <= s->minimum())
                continue;
            k = Kind::Scroll;
        } else
            continue;
        out.push_back({k, c, {}, {}});
    }
    out.push_back({Kind::Key, window, {}, {}});
    out.push_back({Kind::Close, window, {}, {}});
    return out;
}

// ---- The exploration --------------------------------------------------------------------------

class Explorer {
  public:
    Explorer(const RunOptions& o, const rt::Path& folder)
        : options_(o), session_(o.seed, folder), dialogs_(session_), processes_(session_),
          printer_(session_) {
        dialogs_.actionWhileUp = [this](const std::string& dialog) {
            return actionWhileDialogUp(dialog);
        };
    }

    void run() {
        begin(0, nullptr, "the program starts");
        timed([this] { start(); });
        finishStep();
        if (options_.replay) {
            session_.rng.replaying = true;
            for (const LoggedStep& logged : options_.replay->steps)
                step(logged.number, [&] { takeLogged(logged); });
        } else {
            for (int n = 1; n <= options_.steps; ++n)
                step(n, [&] { takeStep(n); });
        }
        stop();
    }

  private:
    // A step, watched by the watchdog from its start to its end.
    template <class Take> void step(int n, Take take) {
        {
            std::lock_guard lock(record().m);
            record().step = n;
        }
        step_ = n;
        timed([&] {
            take();
            settle();
            if (ended_ || openWindows().empty()) {
                session_.note("the program has ended; it is started again");
                stop();
                start();
            }
        });
        finishStep();
        dialogs_.clear();
    }

    template <class Work> static void timed(Work work) {
        announcedLong = false;
        stepOwnStarted = ownSeconds();
        stepStarted = nowMs();
        work();
        stepStarted = -1;
    }

  private:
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
    std::unique_ptr<Running> running_;

    void start() {
        ended_ = false;
        running_ = options_.program->start(platform_);
        settle();
        open();
    }

    // The program's opening, each action logged under the step under way; it stops where a
    // window or control it needs is not there (a dialog may have been answered otherwise).
    void open() {
        opening_ = true;
        const auto& openings = options_.program->openings;
        const std::vector<OpeningStep> none;
        const std::vector<OpeningStep>& opening =
            openings.empty() ? none : openings[options_.seed % openings.size()];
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
            if (ended_ || openWindows().empty())
                break;
        }
        opening_ = false;
    }

    // As the program's end leaves things: its windows closed, the closed ones deleted by the
    // event loop's last pass, then the main window and the state.
    void stop() {
        closeAll();
        flush();
        running_.reset();
        flush();
    }

    // What the program's "end now" does, in the order the windows opened.
    void endNow() {
        ended_ = true;
        closeAll();
    }

    static void closeAll() {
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

    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The program's timers: a step stands for a fixed time, in which each of them fires as
    // often as its interval allows.
    static std::vector<QPointer<QTimer>> programTimers() {
        std::vector<QPointer<QTimer>> out;
        for (QWidget* w : topLevelsInOrder())
            for (QTimer* t : w->findChildren<QTimer*>())
                if (t->isActive())
                    out.emplace_back(t);
        return out;
    }

    // The event loop's work that follows a user's action (painting, layouts, deletions).
    static void pump() {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            flush();
        }
    }

    static constexpr int StepMs = 200, SliceMs = 10;

    static void settle() {
        pump();
        for (int slice = 1; slice * SliceMs <= StepMs; ++slice)
            for (const auto& t : programTimers()) {
                // An earlier tick may have deleted or stopped it.
                if (!t || !t->isActive())
                    continue;
                // A slower timer than a step fires once a step.
                const int every = std::clamp(t->interval(), SliceMs, StepMs);
                if ((slice * SliceMs) % every != 0)
                    continue;
                QTimerEvent tick(t->timerId());
                virtualTick = &tick;
                QCoreApplication::sendEvent(t, &tick);
                virtualTick = nullptr;
            }
        pump();
    }

    void begin(int step, QWidget* window, const std::string& what) {
        Record& r = record();
        std::lock_guard lock(r.m);
        if (!underDialog_.empty()) {
            const std::string line = "      while the " + underDialog_ +
                                     " is up: " + (window ? className(window) + " " : "") + what +
                                     "\n";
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
                    std::to_string(step) + ": " + (window ? className(window) + " " : "") + what +
                    "\n";
        if (r.echo)
            std::fputs(r.current.c_str(), stderr);
    }

    // The window and control the step under way takes, as its log line names them.
    void taking(const std::string& window, int ordinal, const std::string& target) {
        Record& r = record();
        std::lock_guard lock(r.m);
        r.taken = window + " " + std::to_string(ordinal) + " | " + target + " |";
        r.drawn = &session_.rng.drawn;
    }

    void finishStep() {
        Record& r = record();
        std::lock_guard lock(r.m);
        logStep(r);
        r.taken.clear();
        r.done.push_back(std::move(r.current));
        r.current.clear();
        if (r.done.size() > KeptSteps)
            r.done.pop_front();
    }

    void takeStep(int step) {
        Rng& rng = session_.rng;
        const auto windows = openWindows();
        if (windows.empty())
            return;
        QPointer<QWidget> window = rng.pick(windows);
        const std::vector<Target> targets = targetsOf(window, session_.top());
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
        note(actedOn, window);
        act(step, window, target);
    }

    // A step of a log taken again: the window of its class and place among those open, the
    // control of its name, and the draws it made served in their order. A step whose window
    // or control is not there is passed over.
    void takeLogged(const LoggedStep& logged) {
        taking(logged.window, logged.ordinal, logged.target);
        session_.rng.drawn.clear();
        session_.rng.served.assign(logged.draws.begin(), logged.draws.end());
        QPointer<QWidget> window;
        int k = 0;
        for (const auto& w : openWindows())
            if (className(w) == logged.window && k++ == logged.ordinal)
                window = w;
        std::optional<Target> target;
        if (window)
            for (const Target& t : targetsOf(window, session_.top()))
                if (targetKey(t) == logged.target) {
                    target = t;
                    break;
                }
        if (!target) {
            begin(logged.number, nullptr,
                  "passed over: " + logged.window + " " + logged.target + " is not there");
            return;
        }
        window->raise();
        window->activateWindow();
        pump();
        if (!window || !target->object) {
            begin(logged.number, nullptr, "the window went when brought to the front");
            return;
        }
        note(actedOn, window);
        act(logged.number, window, *target);
    }

    // Now and then, while a dialog is up and before it is answered, the user acts on the
    // program: closes the window that asked (or, where none did, another one) or presses one
    // of its buttons or menu entries, as a screen reader can. Never in the scripted opening,
    // nor under a dialog that such an action brought up.
    std::function<void()> actionWhileDialogUp(const std::string& dialog) {
        if (opening_ || !underDialog_.empty() || !session_.rng.rarely(10))
            return nullptr;
        return [this, dialog] {
            Rng& rng = session_.rng;
            const auto windows = openWindows();
            if (windows.empty())
                return;
            QPointer<QWidget> window = forms::dialogOwner();
            if (!window || std::find(windows.begin(), windows.end(), window) == windows.end())
                window = rng.pick(windows);
            std::vector<Target> choices;
            for (const Target& t : targetsOf(window, session_.top()))
                if (t.kind == Kind::Button || t.kind == Kind::Check || t.kind == Kind::Option ||
                    t.kind == Kind::Menu || t.kind == Kind::Close)
                    choices.push_back(t);
            // The close box (the last) a third of the time, else any other.
            std::size_t chosen = choices.size() - 1;
            if (choices.size() > 1 && !rng.chance(33))
                chosen = rng.below(choices.size() - 1);
            const Target target = choices[chosen];
            note(actedOn, window);
            underDialog_ = dialog;
            act(step_, window, target);
            underDialog_.clear();
        };
    }

    // The place of a window among the open windows of its class, in the order they were shown.
    static int ordinal(const QWidget* window) {
        int k = 0;
        for (const auto& w : openWindows()) {
            if (w == window)
                return k;
            if (className(w) == className(window))
                ++k;
        }
        return k;
    }

    // `scripted`, when given, is the opening's value for a text box or list in place of a
    // random one.
    void act(int step, const QPointer<QWidget>& window, const Target& target,
             const std::string* scripted = nullptr) {
        Rng& rng = session_.rng;
        QObject* o = target.object;
        const std::string name = o->objectName().toStdString();
        switch (target.kind) {
        case Kind::Menu: {
            QPointer<QAction> a = qobject_cast<QAction*>(o);
            begin(step, window, "menu " + name + " \"" + target.path + "\"");
            for (const auto& m : target.menus)
                if (m)
                    emit m->aboutToShow();
            if (a && a->isEnabled())
                a->trigger();
            break;
        }
        case Kind::Button:
        case Kind::Check:
        case Kind::Option: {
            QPointer<QAbstractButton> b = qobject_cast<QAbstractButton*>(o);
            begin(step, window, name + " click");
            if (b->focusPolicy() & Qt::ClickFocus)
                b->setFocus(Qt::MouseFocusReason);
            if (b)
                b->click();
            break;
        }
        case Kind::Text:
            typeInto(step, window, qobject_cast<QWidget*>(o), scripted);
            break;
        case Kind::Combo: {
            QPointer<QComboBox> c = qobject_cast<QComboBox*>(o);
            const int i = scripted
                              ? std::max(0, c->findText(QString::fromStdString(*scripted)))
                              : static_cast<int>(rng.below(static_cast<std::size_t>(c->count())));
            begin(step, window,
                  name + " pick " + std::to_string(i) + " " + shown(c->itemText(i).toStdString()));
            c->setCurrentIndex(i);
            if (c)
                emit c->activated(i);
            if (c)
                emit c->textActivated(c->itemText(i));
            break;
        }
        case Kind::List: {
            auto* l = qobject_cast<QListWidget*>(o);
            int row = 0;
            if (scripted) {
                const auto found =
                    l->findItems(QString::fromStdString(*scripted), Qt::MatchExactly);
                row = found.isEmpty() ? 0 : l->row(found.front());
            } else {
                row = static_cast<int>(rng.below(static_cast<std::size_t>(l->count())));
            }
            const bool twice = !scripted && rng.chance(30);
            Qt::KeyboardModifiers mods;
            if (!scripted && (l->selectionMode() == QAbstractItemView::MultiSelection ||
                              l->selectionMode() == QAbstractItemView::ExtendedSelection))
                mods = rng.chance(30) ? Qt::ControlModifier : Qt::NoModifier;
            begin(step, window,
                  name + (twice ? " double-click item " : " click item ") + std::to_string(row) +
                      " " + shown(l->item(row)->text().toStdString()) + (mods ? " with Ctrl" : ""));
            l->scrollToItem(l->item(row));
            clickAt(l->viewport(), l->visualItemRect(l->item(row)).center(), Qt::LeftButton, mods,
                    twice);
            break;
        }
        case Kind::Folder: {
            auto* f = qobject_cast<forms::FolderList*>(o);
            const std::vector<int> rows = folderEntries(f, session_.top());
            const int row = rows[rng.below(rows.size())];
            const bool enter = rng.chance(50);
            std::error_code ec;
            const rt::Path shownAs =
                std::filesystem::relative(f->folderAt(row), session_.top(), ec);
            begin(step, window,
                  name + (enter ? " enter " : " choose ") + "item " + std::to_string(row) + " " +
                      shown(ec ? f->folderAt(row).filename().string() : shownAs.string()));
            f->scrollToItem(f->item(row));
            clickAt(f->viewport(), f->visualItemRect(f->item(row)).center(), Qt::LeftButton, {},
                    enter);
            break;
        }
        case Kind::Grid: {
            auto* t = qobject_cast<QTableWidget*>(o);
            const int row = static_cast<int>(rng.below(static_cast<std::size_t>(t->rowCount())));
            const int col = static_cast<int>(rng.below(static_cast<std::size_t>(t->columnCount())));
            const bool twice = rng.chance(30);
            begin(step, window,
                  name + (twice ? " double-click cell " : " click cell ") + std::to_string(row) +
                      "," + std::to_string(col));
            const QModelIndex idx = t->model()->index(row, col);
            t->scrollTo(idx);
            clickAt(t->viewport(), t->visualRect(idx).center(), Qt::LeftButton, {}, twice);
            break;
        }
        case Kind::Scroll: {
            QPointer<QAbstractSlider> s = qobject_cast<QAbstractSlider*>(o);
            const long long span = static_cast<long long>(s->maximum()) - s->minimum() + 1;
            const int v =
                scripted ? std::atoi(scripted->c_str())
                         : static_cast<int>(s->minimum() + static_cast<long long>(rng.below(
                                                               static_cast<std::size_t>(span))));
            switch (scripted ? 0 : rng.below(3)) {
            case 0:
                begin(step, window, name + " set " + std::to_string(v));
                s->setValue(v);
                break;
            case 1: {
                static constexpr QAbstractSlider::SliderAction actions[] = {
                    QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                    QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
                    QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
                const auto a = actions[rng.below(6)];
                begin(step, window, name + " scroll action " + std::to_string(a));
                s->triggerAction(a);
                break;
            }
            default:
                begin(step, window, name + " drag to " + std::to_string(v));
                s->setSliderDown(true);
                if (s)
                    s->setSliderPosition(v);
                if (s)
                    s->setSliderDown(false);
            }
            break;
        }
        case Kind::Mouse:
            mouseOn(step, window, qobject_cast<QWidget*>(o),
                    scripted && !scripted->empty() ? scripted : nullptr);
            break;
        case Kind::Key: {
            const bool esc = rng.chance(50);
            QPointer<QWidget> to = QApplication::focusWidget();
            if (!to || to->window() != window)
                to = window;
            begin(
                step, window,
                std::string(esc ? "key Esc" : "key Enter") + " to " +
                    (to->objectName().isEmpty() ? className(to) : to->objectName().toStdString()));
            sendKey(to, esc ? Qt::Key_Escape : Qt::Key_Return, {}, esc ? "\x1b" : "\r");
            break;
        }
        case Kind::Close:
            begin(step, window, "close box");
            window->close();
            break;
        }
    }

    void typeInto(int step, const QPointer<QWidget>& window, QWidget* box,
                  const std::string* scripted) {
        Rng& rng = session_.rng;
        QPointer<QWidget> w = box;
        auto* le = qobject_cast<QLineEdit*>(box);
        const std::string current =
            le ? le->text().toStdString()
               : (qobject_cast<QPlainTextEdit*>(box)
                      ? qobject_cast<QPlainTextEdit*>(box)->toPlainText().toStdString()
                      : qobject_cast<QTextEdit*>(box)->toPlainText().toStdString());
        const std::string value = scripted ? *scripted : session_.text(current);
        // Long texts and tabs come in by pasting; the rest is typed key by key.
        const bool paste = value.size() > 40 || value.find('\t') != std::string::npos ||
                           (!scripted && rng.chance(10));
        const bool enter = !scripted && rng.chance(30);
        begin(step, window,
              box->objectName().toStdString() + (paste ? " paste " : " type ") + shown(value) +
                  (enter ? " then Enter" : ""));
        w->setFocus(Qt::MouseFocusReason);
        if (!w)
            return;
        if (le)
            le->selectAll();
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
            pe->selectAll();
        else
            qobject_cast<QTextEdit*>(box)->selectAll();
        const QString text = QString::fromStdString(value);
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            sendKey(w, Qt::Key_V, Qt::ControlModifier, QString());
        } else if (text.isEmpty()) {
            sendKey(w, Qt::Key_Backspace, {}, QString());
        } else {
            for (QChar c : text)
                sendKey(w, keyOf(c), {}, QString(c));
        }
        if (enter)
            sendKey(w, Qt::Key_Return, {}, "\r");
    }

    // A chart or a picture box under the mouse, at places on it: a click, a double click, a
    // drag, a move, or a press held while the pointer moves off the control and another
    // button is pressed there. `fraction`, when given ("0.25,0.5"), is the opening's left click
    // at that fraction of the control's width and height.
    void mouseOn(int step, const QPointer<QWidget>& window, QWidget* control,
                 const std::string* fraction = nullptr) {
        Rng& rng = session_.rng;
        const QPointer<QWidget> on = control;
        const std::string name = control->objectName().toStdString();
        const auto where = [](QPoint p) {
            return std::to_string(p.x()) + "," + std::to_string(p.y());
        };
        // A place of the control in the window's own pixels.
        const auto inWindow = [&](QPoint p) { return QPointF(on ? on->mapTo(window, p) : p); };
        if (fraction) {
            double u = 0, v = 0;
            std::sscanf(fraction->c_str(), "%lf,%lf", &u, &v);
            const QPoint p(static_cast<int>(u * control->width()),
                           static_cast<int>(v * control->height()));
            begin(step, window, name + " left click at " + where(p));
            forms::testing::WindowMouse mouse(window);
            mouse.move(inWindow(p));
            mouse.click(Qt::LeftButton, inWindow(p), false);
            return;
        }
        const auto at = [&] {
            return QPoint(static_cast<int>(rng.below(static_cast<std::size_t>(control->width()))),
                          static_cast<int>(rng.below(static_cast<std::size_t>(control->height()))));
        };
        const Qt::MouseButton b = rng.chance(75) ? Qt::LeftButton : Qt::RightButton;
        const Qt::KeyboardModifiers mods = rng.chance(80)   ? Qt::NoModifier
                                           : rng.chance(50) ? Qt::ShiftModifier
                                                            : Qt::ControlModifier;
        const QPoint p1 = at(), p2 = at();
        const auto buttonName = [](Qt::MouseButton button) {
            return std::string(button == Qt::LeftButton    ? "left"
                               : button == Qt::RightButton ? "right"
                                                           : "middle");
        };
        const std::string button = buttonName(b) + (mods == Qt::ShiftModifier     ? "+Shift"
                                                    : mods == Qt::ControlModifier ? "+Ctrl"
                                                                                  : "");
        forms::testing::WindowMouse mouse(window, mods);
        switch (rng.below(5)) {
        case 0:
        case 1: {
            const bool twice = rng.chance(30);
            begin(step, window,
                  name + " " + button + (twice ? " double-click at " : " click at ") + where(p1));
            mouse.move(inWindow(p1));
            mouse.click(b, inWindow(p1), twice);
            break;
        }
        case 2:
            begin(step, window, name + " " + button + " drag " + where(p1) + " to " + where(p2));
            mouse.move(inWindow(p1));
            mouse.press(b, inWindow(p1));
            mouse.move(inWindow(p2));
            mouse.release(b, inWindow(p2));
            break;
        case 3:
            begin(step, window, name + " move to " + where(p1));
            mouse.move(inWindow(p1));
            break;
        default: {
            // Off the control by up to 60 pixels on one of its sides, which may be off the
            // window too: the window keeps the mouse while a button is held.
            const int w = control->width(), h = control->height();
            const int by = 1 + static_cast<int>(rng.below(60));
            const int along = static_cast<int>(rng.below(static_cast<std::size_t>(w + h)));
            QPoint off;
            switch (rng.below(4)) {
            case 0:
                off = QPoint(-by, along % h);
                break;
            case 1:
                off = QPoint(w - 1 + by, along % h);
                break;
            case 2:
                off = QPoint(along % w, -by);
                break;
            default:
                off = QPoint(along % w, h - 1 + by);
            }
            const Qt::MouseButton second = b != Qt::LeftButton ? Qt::LeftButton
                                           : rng.chance(70)    ? Qt::RightButton
                                                               : Qt::MiddleButton;
            const bool firstUpFirst = rng.chance(50);
            begin(step, window,
                  name + " " + button + " held at " + where(p1) + ", moved off to " + where(off) +
                      ", " + buttonName(second) + " pressed there, " +
                      buttonName(firstUpFirst ? b : second) + " up first");
            mouse.move(inWindow(p1));
            mouse.press(b, inWindow(p1));
            mouse.move(inWindow(off));
            mouse.press(second, inWindow(off));
            mouse.release(firstUpFirst ? b : second, inWindow(off));
            mouse.release(firstUpFirst ? second : b, inWindow(off));
        }
        }
    }
};

// The example files in a program folder, the project "north" holding the survey data file and
// the design it was made with, as the examples' walk-through leaves them.
// The help documents are not shipped: one small document of the run's own stands for each of
// them, so that the help windows open.
void layOut(const std::filesystem::path& examples, const std::filesystem::path& helpDocument,
            const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "data" / "north");
    for (const auto& e : fs::directory_iterator(examples)) {
        const auto ext = e.path().extension();
        if (ext != ".txt" && ext != ".svy" && ext != ".prd")
            continue;
        fs::copy_file(e.path(), folder / e.path().filename());
        if (ext == ".svy" || e.path().filename() == "NF01gps1.txt")
            fs::copy_file(e.path(), folder / "data" / "north" / e.path().filename());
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

// The classes the run entered and acted on, printed and, when asked, written for the coverage
// check.
void reportEntered(const RunOptions& options) {
    std::string names;
    for (const std::string& c : entered)
        names += " " + c;
    std::fprintf(stderr, "%s, seed %llu entered %zu window classes:%s, and acted on %zu\n",
                 options.program->name.c_str(), static_cast<unsigned long long>(options.seed),
                 entered.size(), names.c_str(), actedOn.size());
    if (options.coverageFile.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(options.coverageFile.parent_path(), ec);
    std::ofstream out(options.coverageFile);
    out << options.program->key << " " << options.seed << "\n";
    for (const std::string& c : entered)
        out << "entered " << c << "\n";
    for (const std::string& c : actedOn)
        out << "acted " << c << "\n";
}

} // namespace

void run(const RunOptions& options) {
    // A fixed hash order, so that whatever Qt keeps in hashes comes out the same in every run.
    QHashSeed::setDeterministicGlobalSeed();
    common::keepFreedMemory();
    programThread = pthread_self();
    programTid = gettid();
    Record& r = record();
    r.run = options.program->name + ", seed " + std::to_string(options.seed);
    r.replay =
        "TAVO_EXPLORE_REPLAY=" + options.program->key + ":" + std::to_string(options.seed) + ":";
    r.numbered = !options.replay;
    r.replayTail = options.replayCommand;
    r.echo = options.echo;
    std::signal(SIGABRT, onAbort);
    std::signal(SIGUSR2, onStackRequest);
    std::set_terminate([] {
        printRecord("an exception was not caught");
        std::_Exit(1);
    });
#ifdef EXPLORE_SANITIZED
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    qInstallMessageHandler(dropQtMessages);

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
        layOut(options.examples, options.helpDocument, folder);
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
