// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs_detail.h"
#include "lifetime.h"
#include "screen_area.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <utility>
#include <vector>

namespace forms {

static QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString toQtFilter(const std::string& filter) {
    QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList globs = parts[i + 1].split(';', Qt::SkipEmptyParts);
        QString desc = parts[i];
        for (QString& g : globs) {
            g = g.trimmed();
            // Programs carry no ".exe" here: such a filter shows every file, and its
            // description does not name the extension.
            if (g.compare("*.exe", Qt::CaseInsensitive) == 0)
                desc.remove("(" + g + ")", Qt::CaseInsensitive);
            // "*.*" means every file, also names without a dot.
            if (g == "*.*" || g.compare("*.exe", Qt::CaseInsensitive) == 0)
                g = "*";
        }
        desc = desc.trimmed();
        desc.replace('(', "[").replace(')', "]");
        out << QString("%1 (%2)").arg(desc, globs.join(' '));
    }
    return out.join(";;");
}

std::string filterExtension(const std::string& patterns) {
    // The first glob decides; one whose extension holds wildcards names none.
    QString first = q(patterns).split(';', Qt::SkipEmptyParts).value(0).trimmed();
    qsizetype dot = first.lastIndexOf('.');
    if (dot < 0)
        return {};
    QString ext = first.mid(dot + 1);
    if (ext.isEmpty() || ext.contains('*') || ext.contains('?') || ext.contains('['))
        return {};
    return ext.toStdString();
}

// The extension of the filter pair `chosen` of "desc|pattern|desc|pattern...".
static std::string chosenExtension(const std::string& filter, qsizetype chosen) {
    const QStringList parts = q(filter).split('|');
    const qsizetype i = 2 * chosen + 1;
    return chosen >= 0 && i < parts.size() ? filterExtension(parts[i].toStdString()) : "";
}

rt::Path savedFileName(const rt::Path& typed, const std::string& filter, int chosenFilter) {
    const std::string ext = chosenExtension(filter, chosenFilter);
    const std::string name = typed.filename().string();
    std::error_code ec;
    if (ext.empty() || name.empty() || name.find('.') != std::string::npos ||
        std::filesystem::is_directory(typed, ec))
        return typed;
    rt::Path out = typed;
    out += "." + ext;
    return out;
}

namespace {

int runningDialogs = 0;
std::vector<QPointer<QWidget>> closedWhileRunning;

} // namespace

DialogRun::DialogRun() {
    ++runningDialogs;
}

DialogRun::~DialogRun() {
    if (--runningDialogs > 0)
        return;
    // Deleted later: the handler that asked is still on the stack, and Qt runs a deferred
    // deletion only once control is back in the event loop it was asked from, never in the
    // loop of a dialog the handler opens next.
    std::vector<QPointer<QWidget>> closed;
    closed.swap(closedWhileRunning);
    for (const QPointer<QWidget>& w : closed)
        if (w)
            w->deleteLater();
}

bool keepUntilDialogsReturn(QWidget* window) {
    if (runningDialogs == 0 || !window->testAttribute(Qt::WA_DeleteOnClose))
        return false;
    // Qt deletes a window that still has the attribute once its close event is accepted.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    closedWhileRunning.emplace_back(window);
    return true;
}

namespace {
QPointer<QWidget> askingWindow;
} // namespace

AskedFrom::AskedFrom(QWidget* window) : previous_(askingWindow) {
    askingWindow = window ? window->window() : nullptr;
}

AskedFrom::~AskedFrom() {
    askingWindow = previous_;
}

QWidget* dialogOwner() {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (askingWindow && askingWindow->isVisible())
        return askingWindow;
    return QApplication::activeWindow();
}

static void backInWindow(QWidget* window);

Answer QtDialogs::msgBox(const std::string& text, Buttons buttons, const std::string& title) {
    const DialogRun running;
    const OwnedDialog<QMessageBox> box(new QMessageBox(dialogOwner()));
    box->setWindowTitle(title.empty() ? QApplication::applicationDisplayName() : q(title));
    box->setText(q(text));
    box->setIcon(QMessageBox::NoIcon);
    if (isQuestion(buttons)) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    const QPointer<QWidget> askedFrom = box->parentWidget();
    const int pressed = box->exec();
    // Over a window that was not the active one, the user is back in that window after it.
    if (askingWindow && askedFrom == askingWindow)
        backInWindow(askedFrom);
    // A box gone with its window was answered as by Esc.
    return buttons == Buttons::OK               ? Answer::OK
           : box && pressed == QMessageBox::Yes ? Answer::Yes
                                                : Answer::No;
}

namespace {
FileNotices* installedNotices = nullptr;
} // namespace

FileNotices::FileNotices(Dialogs& dialogs, std::string title)
    : dialogs_(dialogs), title_(std::move(title)),
      previous_(std::exchange(installedNotices, this)) {}

FileNotices::~FileNotices() {
    installedNotices = previous_;
}

void FileNotices::showPending() {
    // Once the program ends no box can be seen: its notices wait for the next start.
    if (programEnding())
        return;
    // A box runs the program's events: a notice queued meanwhile is shown too.
    for (std::vector<rt::FileNotice> ns; !(ns = rt::takeFileNotices()).empty();)
        for (const rt::FileNotice& n : ns) {
            dialogs_.beep();
            dialogs_.msgBox(n.text, Buttons::OK, title_);
            rt::fileNoticeShown(n);
        }
}

void FileNotices::showInstalled() {
    if (installedNotices)
        installedNotices->showPending();
}

std::optional<Answer> FileNotices::askInstalled(const std::string& question) {
    if (!installedNotices || programEnding())
        return std::nullopt;
    installedNotices->dialogs_.beep();
    return installedNotices->dialogs_.msgBox(question, Buttons::YesNoDefaultNo,
                                             installedNotices->title_);
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    const DialogRun running;
    bool ok = false;
    QString t = QInputDialog::getText(
        dialogOwner(), title.empty() ? QApplication::applicationDisplayName() : q(title), q(prompt),
        QLineEdit::Normal, q(defaultText), &ok);
    return ok ? t.toStdString() : std::string();
}

void QtDialogs::beep() {
    QApplication::beep();
}

bool isProgramFile(const rt::Path& path) {
    const QFileInfo f(QString::fromStdString(path.string()));
    return f.isFile() && f.isExecutable();
}

namespace {

// Folders, and the files the user may run.
class ProgramsOnly : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* files = static_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex at = files->index(row, 0, parent);
        return files->isDir(at) || isProgramFile(rt::Path(files->filePath(at).toStdString()));
    }
};

} // namespace

OwnedDialog<QFileDialog> makeFileDialog(const FileDialogOptions& opts, bool save) {
    OwnedDialog<QFileDialog> made(new QFileDialog(dialogOwner(), q(opts.title),
                                                  QString::fromStdString(opts.folder.string()),
                                                  toQtFilter(opts.filter)));
    QFileDialog& dlg = *made.get();
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save || !opts.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog, false);
    // Patterns match whatever the case of the name.
    dlg.setFilter(dlg.filter() | QDir::CaseSensitive);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    if (save) {
        // A name typed without an extension gets the one of the chosen filter, so that the
        // file shows up later in dialogs filtered the same way. The dialog is told too, so
        // that it asks before replacing the file of that full name.
        auto useFilter = [&dlg, &opts](const QString& chosen) {
            dlg.setDefaultSuffix(
                q(chosenExtension(opts.filter, dlg.nameFilters().indexOf(chosen))));
        };
        useFilter(dlg.selectedNameFilter());
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, useFilter);
    }
    if (opts.executables) {
        // The desktop's own dialog takes no such filter.
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setProxyModel(new ProgramsOnly(&dlg));
    }
    if (!opts.proposedName.empty())
        dlg.selectFile(q(opts.proposedName));
    fitWhenShown(dlg);
    return made;
}

// The user is back in the window a file dialog was asked from once it closes. The window manager
// gives that window the focus again, yet the toolkit, told the window was left when the dialog
// came up, may never hear that it is back while the X server already has it focused: it then
// counts no window active, tells a screen reader nothing and keeps every move of the focus from
// it, Tab included. So the toolkit is told the window is active and the screen reader which
// window and control the user is in.
static void backInWindow(QWidget* window) {
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    // A dialog asked from another dialog leaves the user in that one.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QAccessible::State active;
        active.active = true;
        QAccessibleStateChangeEvent activated(window, active);
        QAccessible::updateAccessibility(&activated);
    }
    QWidget* focused = window->focusWidget();
    QAccessibleEvent e(focused ? focused : window, QAccessible::Focus);
    QAccessible::updateAccessibility(&e);
}

static std::optional<rt::Path> runFileDialog(const FileDialogOptions& opts, bool save) {
    const DialogRun running;
    const OwnedDialog<QFileDialog> dlg = makeFileDialog(opts, save);
    const QPointer<QWidget> askedFrom = dlg->parentWidget();
    const int answer = dlg->exec();
    backInWindow(askedFrom);
    // A dialog gone with its window was cancelled.
    if (answer != QDialog::Accepted || !dlg || dlg->selectedFiles().isEmpty())
        return std::nullopt;
    const rt::Path chosen(dlg->selectedFiles().first().toStdString());
    // Not every platform's own dialog applies the default suffix.
    return save ? savedFileName(
                      chosen, opts.filter,
                      static_cast<int>(dlg->nameFilters().indexOf(dlg->selectedNameFilter())))
                : chosen;
}

std::optional<rt::Path> QtDialogs::openFile(const FileDialogOptions& opts) {
    return runFileDialog(opts, false);
}

std::optional<rt::Path> QtDialogs::saveFile(const FileDialogOptions& opts) {
    return runFileDialog(opts, true);
}

QColor QtDialogs::colourDialog(const QColor& initial) {
    const DialogRun running;
    const OwnedDialog<QColorDialog> dlg(new QColorDialog(initial, dialogOwner()));
    fitWhenShown(*dlg.get());
    // A dialog gone with its window was cancelled.
    if (dlg->exec() != QDialog::Accepted || !dlg)
        return initial;
    const QColor c = dlg->selectedColor();
    return c.isValid() ? c : initial;
}

} // namespace forms
