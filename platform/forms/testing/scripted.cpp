// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted.h"

#include "forms/dialogs_detail.h"
#include "forms/window.h"

#include <QPainter>
#include <filesystem>
#include <gtest/gtest.h>

namespace forms::testing {

// Stands in for dialogs, processes and the printer, recording requests instead of carrying them
// out. The dialog methods share one course: add an entry to shown with the beep that came before
// it, let closedWhileShown run what the test queued, and, unless the window closed meanwhile, take
// an answer from the front of script_ where one is needed. Answers are thus used in the order they
// were queued, and a dialog that closed with its window leaves its answer for the next.
void ScriptedDialogs::answerFile(std::optional<rt::Path> p) {
    script_.push_back(std::move(p));
}

template <class T> std::optional<T> ScriptedDialogs::next(const char* what) {
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << what << " without a scripted answer";
        return std::nullopt;
    }
    Reply r = script_.front();
    // Taken off before its kind is checked, so a wrong answer fails one question and does not stay
    // to block those after it.
    script_.pop_front();
    if (!std::holds_alternative<T>(r)) {
        ADD_FAILURE() << "scripted answer of the wrong kind for " << what;
        return std::nullopt;
    }
    return std::get<T>(r);
}

bool ScriptedDialogs::closedWhileShown() {
    // A copy, because an act may open another dialog, and growing shown would leave a reference
    // dangling.
    const Shown now = shown.back();
    // Called in place, not copied: what it counts from one message to the next lives in it.
    const bool onMessage = now.kind == "msg" && whileShown;
    std::function<void()> act;
    if (!nextActs_.empty()) {
        // Off the queue before it runs, so a dialog opened by the act takes the next act and not
        // this one again.
        act = std::move(nextActs_.front());
        nextActs_.pop_front();
    }
    if (!onMessage && !act)
        return false;
    // Set before the acts run, since pressWhileShown may name another owner, which the check below
    // must then see.
    ownedBy(dialogOwner());
    if (onMessage)
        whileShown(now);
    if (act)
        act();
    const auto* window = qobject_cast<const FormWindow*>(boxOwner_.data());
    // The owner is now deleted, or is a FormWindow already unloaded. boxOwned_ tells a deleted
    // owner from none at all, as boxOwner_ is null in both cases.
    const bool closed = boxOwned_ && (boxOwner_.isNull() || (window && window->isUnloaded()));
    ownedBy(nullptr);
    return closed;
}

Answer ScriptedDialogs::msgBox(const std::string& text, Buttons buttons, const std::string& title) {
    const DialogRun running;
    shown.push_back({"msg", text, title.empty() ? "default" : title, buttons, pendingBeep_, {}});
    pendingBeep_ = false;
    if (closedWhileShown())
        return buttons == Buttons::OK ? Answer::OK : Answer::No;
    if (buttons == Buttons::OK)
        return Answer::OK;
    auto a = next<Answer>(("question \"" + text + "\"").c_str());
    return a.value_or(Answer::No);
}

std::string ScriptedDialogs::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string&) {
    const DialogRun running;
    shown.push_back({"input", prompt, title.empty() ? "default" : title, Buttons::OK, pendingBeep_, {}});
    pendingBeep_ = false;
    if (closedWhileShown())
        return {};
    return next<std::string>("input box").value_or("");
}

void ScriptedDialogs::beep() {
    ++beeps;
    pendingBeep_ = true;
}

std::optional<rt::Path> ScriptedDialogs::openFile(const FileDialogOptions& opts) {
    const DialogRun running;
    shown.push_back({"open", opts.title, "", Buttons::OK, pendingBeep_, opts});
    pendingBeep_ = false;
    if (closedWhileShown())
        return std::nullopt;
    // Two layers: the outer is empty when the script had no fitting answer, the inner when the
    // test scripted a cancel. Both come back as nullopt, but only the first fails the test.
    auto r = next<std::optional<rt::Path>>("open dialog");
    // The real dialog offers nothing else to choose.
    if (opts.executables && r && *r && !(*r)->empty() && !isProgramFile(**r))
        ADD_FAILURE() << "the open dialog lists programs only, not " << (*r)->string();
    return r ? *r : std::nullopt;
}

std::optional<rt::Path> ScriptedDialogs::saveFile(const FileDialogOptions& opts) {
    const DialogRun running;
    shown.push_back({"save", opts.title, "", Buttons::OK, pendingBeep_, opts});
    pendingBeep_ = false;
    if (closedWhileShown())
        return std::nullopt;
    // The answer is the name typed; the dialog completes it as the real one does.
    auto r = next<std::optional<rt::Path>>("save dialog");
    if (!r || !*r)
        return std::nullopt;
    return savedFileName(**r, opts.filter);
}

QColor ScriptedDialogs::colourDialog(const QColor& initial) {
    const DialogRun running;
    shown.push_back({"colour", "", "", Buttons::OK, pendingBeep_, {}});
    pendingBeep_ = false;
    if (closedWhileShown())
        return initial;
    // Does not go through next: without a colour at the front the initial one is returned, no
    // failure is added and an answer of another kind stays queued.
    if (!script_.empty() && std::holds_alternative<QColor>(script_.front())) {
        QColor c = std::get<QColor>(script_.front());
        script_.pop_front();
        return c;
    }
    return initial;
}

std::vector<Shown> ScriptedDialogs::messages() const {
    std::vector<Shown> out;
    for (const auto& s : shown)
        if (s.kind == "msg")
            out.push_back(s);
    return out;
}

const Shown& ScriptedDialogs::last() const {
    // Static so that the reference outlives the call; a reference into shown holds only until the
    // next dialog is recorded or clear() is called.
    static const Shown none{};
    return shown.empty() ? none : shown.back();
}

bool RecordingProcesses::start(const std::string& program, const std::vector<std::string>& args,
                               std::string* error, FailureHandler onFailure) {
    if (requireExisting) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(program, ec)) {
            if (error)
                *error = "File not found";
            return false;
        }
    }
    // Recorded only past the check, so started holds no refused program. The failure handler runs
    // before start returns, and start still reports success.
    started.push_back({program, args});
    if (failAfterStart && onFailure)
        onFailure();
    return true;
}

bool RecordingProcesses::openUrl(const std::string& url, std::string* error,
                                 FailureHandler onFailure) {
    if (failUrls) {
        if (error)
            *error = "No web browser could be started for " + url;
        return false;
    }
    urls.push_back(url);
    if (failAfterStart && onFailure)
        onFailure();
    return true;
}

} // namespace forms::testing

namespace forms::testing {

std::string RecordingPrinter::printPage(const PrintPage& page, const rt::Path&,
                                        const std::string& name) {
    // Runs even for a page that is about to fail; such a page is not added to layouts.
    if (whilePrinting)
        whilePrinting();
    if (!failure.empty())
        return failure;
    Layout layout{page, name, {}};
    for (const PrintPage::Item& item : page.items) {
        if (item.kind != PrintPage::Kind::Drawing || item.rect.width() <= 0)
            continue;
        // A picture 600 pixels wide of the rectangle, drawn as on a page.
        const double scale = 600.0 / item.rect.width();
        // An item 3000 by 1500 gives a scale of 0.2 and a picture 600 by 300; adding 0.5 rounds
        // the height to the nearest pixel.
        layout.firstDrawing =
            QImage(600, static_cast<int>(item.rect.height() * scale + 0.5), QImage::Format_RGB32);
        layout.firstDrawing.fill(Qt::white);
        QPainter p(&layout.firstDrawing);
        p.scale(scale, scale);
        item.drawing->drawInto(p, QRectF(QPointF(0, 0), item.rect.size()), 300.0 * page.dpiFactor);
        break;
    }
    layouts.push_back(std::move(layout));
    return {};
}

} // namespace forms::testing
