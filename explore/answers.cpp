// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers.h"

#include "forms/dialogs_detail.h"
#include "forms/window.h"
#include "record.h"

#include <QApplication>
#include <QPointer>

#include <fnmatch.h>

namespace explore {

namespace {

// Messages by which a program says that what it starts next takes long: a step
// that meets one may take longer than the limit of a step.
const std::vector<std::string>& longAnnouncements() {
    // Found anywhere in a message, so a number may stand before it, as in "120 designs to
    // analyze.". The leading blank is part of the match.
    static const std::vector<std::string> texts = {" designs to analyze."};
    return texts;
}

// The patterns of a dialog filter, "desc|*.txt;*.dat|desc|*.*".
std::vector<std::string> filterPatterns(const std::string& filter) {
    // First the filter is cut at each '|'. The loop runs one past the last character so that the
    // final part is closed as well.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= filter.size(); ++i)
        if (i == filter.size() || filter[i] == '|') {
            parts.push_back(filter.substr(start, i - start));
            start = i + 1;
        }
    std::vector<std::string> patterns;
    // Descriptions and patterns take turns, so the odd parts hold the patterns.
    // "desc|*.txt;*.dat|desc|*.*" gives *.txt, *.dat and *.*, while an empty filter, a single
    // empty part, gives none.
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        std::size_t s = 0;
        const std::string& p = parts[i];
        for (std::size_t j = 0; j <= p.size(); ++j)
            if (j == p.size() || p[j] == ';') {
                // Drops empty pieces, such as the one between the semicolons of "*.txt;;*.dat".
                if (j > s)
                    patterns.push_back(p.substr(s, j - s));
                s = j + 1;
            }
    }
    return patterns;
}

} // namespace

// The answer is decided and noted first, then handed over through whileShowing; only after that
// does the base class put up the box and return what was given.
forms::Answer RandomDialogs::msgBox(const std::string& text, forms::Buttons buttons,
                                    const std::string& title) {
    if (messageUp)
        messageUp(text);
    for (const std::string& long_ : longAnnouncements())
        if (text.find(long_) != std::string::npos)
            announcedLong = true;
    forms::Answer a = forms::Answer::OK;
    // The script is asked for a plain message too, not just for a question, though its answer then
    // changes nothing.
    const std::optional<std::string> scripted = s_.nextScripted();
    if (forms::isQuestion(buttons)) {
        if (scripted)
            a = *scripted == "Yes" ? forms::Answer::Yes : forms::Answer::No;
        else
            a = s_.rng.chance(50) ? forms::Answer::Yes : forms::Answer::No;
    }
    s_.note("message " + explore::shown(title) + " " + explore::shown(text) + " -> " +
            (a == forms::Answer::OK    ? "OK"
             : a == forms::Answer::Yes ? "Yes"
                                       : "No"));
    // A message with only OK has no answer to hand over, but it still goes through whileShowing,
    // so an action can run while it is up.
    whileShowing(scripted, "message", [this, a, buttons] {
        if (forms::isQuestion(buttons))
            answer(a);
    });
    // What the box returned counts, not the answer planned above: the window may have gone before
    // the answer was given. The caller and questionAnswered therefore both get this value.
    const forms::Answer given = ScriptedDialogs::msgBox(text, buttons, title);
    if (forms::isQuestion(buttons) && questionAnswered)
        questionAnswered(text, given);
    return given;
}

std::string RandomDialogs::inputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText) {
    if (dialogUp)
        dialogUp("input box " + explore::shown(prompt));
    std::string typed;
    const std::optional<std::string> scripted = s_.nextScripted();
    // A scripted answer makes no draw, so it does not shift the random sequence. Otherwise 20 in
    // 100 are empty, 25 the default, 25 a plausible text and 30 a hostile one.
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

std::optional<rt::Path> RandomDialogs::openFile(const forms::FileDialogOptions& opts) {
    if (dialogUp)
        dialogUp("open dialog " + explore::shown(opts.title));
    // Stays empty for Cancel, whether scripted or drawn.
    std::optional<rt::Path> chosen;
    const std::optional<std::string> scripted = s_.nextScripted();
    const auto r = scripted ? 100 : s_.rng.below(100);
    if (scripted) {
        if (*scripted != "Cancel")
            chosen = s_.folder / *scripted;
    } else if (opts.executables) {
        // A request for a program gets the shell in 60 of 100 cases and Cancel in the rest; the
        // session's files are not offered.
        if (r < 60)
            chosen = rt::Path("/bin/sh");
    } else {
        const std::vector<rt::Path> all = s_.files();
        std::vector<rt::Path> matching;
        const std::vector<std::string> patterns = filterPatterns(opts.filter);
        // Leaves at the first pattern that fits, so a file that fits two is listed once and is no
        // likelier to be picked. Case is ignored, but "*.*" fits only names with a dot in them.
        for (const rt::Path& f : all)
            for (const std::string& p : patterns)
                if (fnmatch(p.c_str(), f.filename().c_str(), FNM_CASEFOLD) == 0) {
                    matching.push_back(f);
                    break;
                }
        // An empty list passes its share on to the next branch: with no matching file, all draws
        // below 65 pick from all files. From 80 up nothing is chosen, which is Cancel.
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

std::optional<rt::Path> RandomDialogs::saveFile(const forms::FileDialogOptions& opts) {
    if (dialogUp)
        dialogUp("save dialog " + explore::shown(opts.title));
    std::optional<rt::Path> typed;
    // Used for the proposed, hostile and default names; a scripted name is always taken from the
    // session's folder.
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
        // Offers a file that already exists, so that saving over one is tried. With no files yet,
        // this draw ends as Cancel rather than passing on to another branch.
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

QColor RandomDialogs::colourDialog(const QColor& initial) {
    if (dialogUp)
        dialogUp("colour dialog");
    // Neither the script nor whileShowing has a part here: the outcome is drawn each time, and a
    // colour is handed over before the dialog is put up.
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

void RandomDialogs::whileShowing(const std::optional<std::string>& scripted,
                                 const std::string& dialog, std::function<void()> give) {
    // A scripted answer rules out an action in the meantime, so that a script's dialogs are
    // answered directly.
    std::function<void()> action = scripted || !actionWhileUp ? nullptr : actionWhileUp(dialog);
    // Without an action the answer is handed over now, before the caller opens the dialog. The
    // callers must therefore call this ahead of the base class method.
    if (!action) {
        give();
        return;
    }
    whileNextShown([this, dialog, action = std::move(action), give = std::move(give)] {
        // Looked up only once the dialog is up, and held by a QPointer, which turns null if the
        // action deletes the window.
        const QPointer<QWidget> owner = forms::dialogOwner();
        // Tells a dialog that never had an owner, which is still answered, from one whose owner
        // went away during the action.
        const bool owned = owner;
        action();
        // A window closed meanwhile is kept, closed, until the dialogs return (the handler that
        // asked is still on the stack): its closed state, not its deletion, tells.
        const auto* form = qobject_cast<const forms::FormWindow*>(owner.data());
        if (owned && (!owner || (form && form->isUnloaded())))
            s_.note("the " + dialog + " went with its window, unanswered");
        else
            give();
    });
}
bool RandomProcesses::start(const std::string& program, const std::vector<std::string>& args,
                            std::string* error, forms::FailureHandler onFailure) {
    // No program is started: the command becomes a line of the record, and outcome draws how it
    // went.
    std::string line = "start " + shown(program);
    for (const auto& a : args)
        line += " " + shown(a);
    return outcome(line, error, std::move(onFailure));
}

bool RandomProcesses::openUrl(const std::string& url, std::string* error,
                              forms::FailureHandler onFailure) {
    return outcome("open page " + shown(url), error, std::move(onFailure));
}

bool RandomProcesses::outcome(const std::string& line, std::string* error,
                              forms::FailureHandler onFailure) {
    // Ten in 100 cannot start and ten start but fail later. Without a failure handler the second
    // ten count as started.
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
        QMetaObject::invokeMethod(program_.get(), std::move(onFailure), Qt::QueuedConnection);
        // The start itself succeeded, so the caller sees true and hears of the failure only when
        // the event loop runs the queued handler. Qt drops that call if its context object is
        // deleted first.
        return true;
    }
    s_.note(line + " -> started");
    return true;
}

template <class F> std::string ExplorePrinter::printed(const std::string& name, F print) {
    // One print in ten fails before anything is recorded, and the caller gets the message as its
    // result.
    if (s_.rng.chance(10)) {
        s_.note("print " + shown(name) + " -> the printer fails");
        return "The printer did not answer.";
    }
    std::string r = print();
    // Emptied after each print so that a long run does not pile up pages. They can therefore not
    // be looked at once this returns.
    pages.clear();
    layouts.clear();
    s_.note("print " + shown(name) + " -> printed");
    return r;
}

std::string ExplorePrinter::printImage(const QImage& image, int left, int top,
                                       const rt::Path& folder, const std::string& name) {
    // Capturing by reference is enough, since printed runs the function before it returns or not
    // at all.
    return printed(name,
                   [&] { return RecordingPrinter::printImage(image, left, top, folder, name); });
}

std::string ExplorePrinter::printTitledImage(const std::string& title, const QImage& image,
                                             const rt::Path& folder, const std::string& name,
                                             const forms::MapLegend* legend) {
    return printed(name, [&] {
        return RecordingPrinter::printTitledImage(title, image, folder, name, legend);
    });
}

std::string ExplorePrinter::printPage(const forms::PrintPage& page, const rt::Path& folder,
                                      const std::string& name) {
    return printed(name, [&] { return RecordingPrinter::printPage(page, folder, name); });
}

} // namespace explore
