// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs_detail.h"

#include "lifetime.h"
#include "screen_area.h"

#include <QFileDialog>
#include <QFileSystemModel>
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

} // namespace forms
