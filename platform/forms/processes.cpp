// SPDX-License-Identifier: GPL-3.0-or-later
#include "processes.h"

#include "dialogs.h"
#include "runtime/syserror.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Starts programs with posix_spawn, opens web pages, and shows files in the user's text editor.
// Every program start goes through QtProcesses::start, which checks the program and hands it to
// spawnWatched, where a detached thread waits for the exit status and queues the failure handler.
// startEditor builds on that: it turns the editor setting into a command, appends the file and
// reports trouble in a message box. The functions for the program's own reports sit above it and
// first ask rt::ownWriteState whether the file still holds what was written; their outcome depends
// on that state being read before the editor starts.
extern char** environ;

namespace forms {

// The flag `have` records that a word has begun even while cur is empty, so "" yields an empty
// argument and a run of blanks yields none. Quotes may open in mid-word: a"b c"d becomes the
// single word ab cd. There is no escape character, and an unclosed quote runs to the end of the
// command.
std::vector<std::string> splitCommand(const std::string& command) {
    std::vector<std::string> out;
    std::string cur;
    bool inQuote = false, have = false;
    for (char c : command) {
        if (c == '"') {
            inQuote = !inQuote;
            have = true;
        } else if ((c == ' ' || c == '\t') && !inQuote) {
            if (have)
                out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have)
        out.push_back(cur);
    return out;
}

// Starts without a shell and waits for the end on a thread of its own: the program is never
// killed when this one ends (an editor stays open), and its status still comes back.
static bool spawnWatched(const QString& resolved, const QStringList& args, const QString& dir,
                         FailureHandler onFailure) {
    std::vector<std::string> words{resolved.toStdString()};
    for (const QString& a : args)
        words.push_back(a.toStdString());
    // argv points into the strings of `words`, so `words` must be complete before this and must
    // not change until the spawn has returned. The closing null is how posix_spawn finds the end
    // of the list.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = dir.toStdString();
    // The child begins in the folder passed in, not in the caller's, so a relative file name among
    // the arguments would be looked up there.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    std::thread([pid, app, onFailure = std::move(onFailure)] {
        int status = 0;
        // A signal can interrupt the wait, which is then simply taken up again. Waiting also reaps
        // the child, so it does not stay behind as a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Exit code 0 is the one success; exit code 1 and death by a signal both count as failure.
        // The handler may open a message box, so it is queued to the application object's thread
        // and not called on this one.
        bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (failed && onFailure && app)
            QMetaObject::invokeMethod(app, onFailure, Qt::QueuedConnection);
    }).detach();
    return true;
}

// A false return means nothing was started and onFailure will not run; once true is returned,
// trouble is reported through onFailure alone. `error` may be null. A missing program gives the
// FileNotFound text, while a folder or a file without execute permission gives PermissionDenied.
bool QtProcesses::start(const std::string& program, const std::vector<std::string>& args,
                        std::string* error, FailureHandler onFailure) {
    QString prog = QString::fromStdString(program);
    // A name without a folder is looked up on the PATH (the editor); a path must exist and
    // be executable.
    QString resolved = prog.contains('/') ? prog : QStandardPaths::findExecutable(prog);
    QFileInfo fi(resolved);
    if (resolved.isEmpty() || !fi.exists()) {
        if (error)
            *error = rt::sysErrorText(rt::SysError::FileNotFound);
        return false;
    }
    if (!fi.isFile() || !fi.isExecutable()) {
        if (error)
            *error = rt::sysErrorText(rt::SysError::PermissionDenied);
        return false;
    }
    QStringList qargs;
    for (const auto& a : args)
        qargs << QString::fromStdString(a);
    if (!spawnWatched(resolved, qargs, fi.absolutePath(), std::move(onFailure))) {
        if (error)
            *error = rt::sysErrorText(rt::SysError::FileNotFound);
        return false;
    }
    return true;
}

bool QtProcesses::openUrl(const std::string& url, std::string* error, FailureHandler onFailure) {
    // The desktop's opener, watched, where there is one: it returns at once, and only its
    // status tells that no browser could show the page.
    if (!QStandardPaths::findExecutable("xdg-open").isEmpty()) {
        // The reason from start is not asked for, because the message below names the page
        // instead.
        if (start("xdg-open", {url}, nullptr, std::move(onFailure)))
            return true;
        if (error)
            *error = "No web browser could be started for " + url;
        return false;
    }
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
        return true;
    if (error)
        *error = "No web browser could be started for " + url;
    return false;
}

// Drops trailing spaces only, so a setting of nothing but spaces becomes empty while a tab stays.
// That is why viewerNotStartedText looks for tabs as well before it quotes an editor name.
static std::string trimmedEditor(const std::string& textEditor) {
    std::string editor = textEditor;
    while (!editor.empty() && editor.back() == ' ')
        editor.pop_back();
    return editor;
}

// Both failures send the user to the one place the suite's editor is chosen.
static std::string viewerFailure(const rt::Path& file, const std::string& what) {
    return "The file " + file.string() + " could not be shown: " + what +
           ".\n\nPlease choose another text editor in TAVO-VEDI (Help > \"TAVO Interface "
           "Controls\") and try again.";
}

std::string viewerNotStartedText(const std::string& reason, const std::string& textEditor,
                                 const rt::Path& file) {
    const std::string editor = trimmedEditor(textEditor);
    if (editor.find_first_not_of(" \t") == std::string::npos)
        return viewerFailure(file, "no text editor is set");
    return viewerFailure(file, "the text editor \"" + editor + "\" could not be started (" +
                                   reason + ")");
}

std::string viewerFailedText(const std::string& textEditor, const rt::Path& file) {
    return viewerFailure(file, "the text editor \"" + trimmedEditor(textEditor) +
                                   "\" ended with an error");
}

// A file as the messages name it: whole, wherever the program was started.
static rt::Path shownPath(const rt::Path& file) {
    // With the error code this overload reports failure instead of throwing; the path is then
    // named as it was given.
    std::error_code ec;
    const rt::Path abs = std::filesystem::absolute(file, ec);
    return ec ? file : abs;
}

std::string ownFileLostText(const rt::Path& file) {
    return "Error!  " + shownPath(file).string() +
           " was written by another program since this program wrote it: run this step again.";
}

// False means either that no question was due or that the user said no. Callers that must tell
// these apart look at the state themselves first, as startEditorOnOwnFile does.
bool takeChangedAsItStands(Dialogs& dialogs, const rt::Path& file, const std::string& question,
                           const std::string& title) {
    const rt::OwnWriteState s = rt::ownWriteState(file);
    if (s.state != rt::OwnWrite::Changed || !s.withUser)
        return false;
    if (dialogs.msgBox(shownPath(file).string() +
                           " changed since this program wrote it: an edit of yours in the text "
                           "editor, or another program's run; this program cannot tell which.\n\n" +
                           question,
                       Buttons::YesNo, title) != Answer::Yes)
        return false;
    // This has to happen before the caller goes on: copyOwnReport repeats its copy right after a
    // yes and relies on the file counting as the program's own by then.
    rt::takeAsOwnWrite(file);
    return true;
}

std::optional<rt::SysError> copyOwnReport(Dialogs& dialogs, const rt::Path& from,
                                          const rt::Path& to, const std::string& title) {
    // The copy is tried first, and the user is asked only if it was refused because of the file's
    // content and the file had been in the editor. Every other result goes straight back to the
    // caller.
    const rt::SysError e = rt::copyOwnFile(from, to);
    if (e != rt::SysError::NotThisRun || !rt::ownWriteState(from).withUser)
        return e;
    if (!takeChangedAsItStands(dialogs, from, SaveAsItStands, title))
        return std::nullopt;
    return rt::copyOwnFile(from, to);
}

bool startEditorOnOwnFile(Processes& p, Dialogs& dialogs, const std::string& textEditor,
                          const rt::Path& file, const std::string& title) {
    const rt::OwnWriteState s = rt::ownWriteState(file);
    if (s.state == rt::OwnWrite::Changed && s.withUser &&
        !takeChangedAsItStands(dialogs, file, ShowAsItStands, title))
        return false;
    // `s` was read before the question, so after a yes it still says Changed, and withUser is what
    // lets the file through. A changed file that was never with the user falls to the message
    // below.
    if (s.state == rt::OwnWrite::Holds || s.withUser) {
        if (!startEditor(p, dialogs, textEditor, file, title))
            return false;
        // Done only after the editor has started: a file that was never shown must not count as
        // the user's.
        rt::handToUser(file);
        return true;
    }
    dialogs.msgBox(ownFileLostText(file), Buttons::OK, title);
    return false;
}

bool startEditor(Processes& p, Dialogs& dialogs, const std::string& textEditor,
                 const rt::Path& file, const std::string& title) {
    const rt::Path shown = shownPath(file);
    // A path that names a program as a whole (blanks and all) is that program; otherwise
    // the command is split like a command line.
    const std::string whole = trimmedEditor(textEditor);
    std::error_code fe;
    std::vector<std::string> words = std::filesystem::is_regular_file(whole, fe)
                                         ? std::vector<std::string>{whole}
                                         : splitCommand(textEditor);
    std::string error = rt::sysErrorText(rt::SysError::FileNotFound);
    if (!words.empty()) {
        const std::string program = words.front();
        words.erase(words.begin());
        // Added after the split, so a file name with blanks remains one argument.
        words.push_back(shown.string());
        // The dialogs outlive every window that shows a file: they belong to the program.
        Dialogs* d = &dialogs;
        // The handler can run long after this function has returned, so it holds its own copies of
        // the editor text and the path.
        FailureHandler onFailure = [d, textEditor, shown] {
            d->msgBox(viewerFailedText(textEditor, shown));
        };
        if (p.start(program, words, &error, std::move(onFailure)))
            return true;
    }
    dialogs.msgBox(viewerNotStartedText(error, textEditor, shown), Buttons::OK, title);
    return false;
}

} // namespace forms
