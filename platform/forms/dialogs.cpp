// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace forms {

static QString q(const std::string& s) { return QString::fromStdString(s); }

QString toQtFilter(const std::string& filter) {
    QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList globs = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& g : globs) {
            g = g.trimmed();
            // "*.*" means every file, also names without a dot.
            // Programs carry no ".exe" here: such a filter shows every file.
            if (g == "*.*" || g.compare("*.exe", Qt::CaseInsensitive) == 0)
                g = "*";
        }
        QString desc = parts[i];
        desc.replace('(', "[").replace(')', "]");
        out << QString("%1 (%2)").arg(desc, globs.join(' '));
    }
    return out.join(";;");
}

Answer QtDialogs::msgBox(const std::string& text, Buttons buttons, const std::string& title) {
    QMessageBox box;
    box.setWindowTitle(title.empty() ? QApplication::applicationDisplayName() : q(title));
    box.setText(q(text));
    box.setIcon(QMessageBox::NoIcon);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::OK;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    bool ok = false;
    QString t = QInputDialog::getText(nullptr, title.empty() ? QApplication::applicationDisplayName() : q(title),
                                      q(prompt), QLineEdit::Normal, q(defaultText), &ok);
    return ok ? t.toStdString() : std::string();
}

void QtDialogs::beep() { QApplication::beep(); }

static std::optional<rt::Path> runFileDialog(const FileDialogOptions& opts, bool save) {
    QFileDialog dlg(nullptr, q(opts.title), QString::fromStdString(opts.folder.string()),
                    toQtFilter(opts.filter));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save || !opts.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog, false);
    // Patterns match whatever the case of the name.
    dlg.setFilter(dlg.filter() | QDir::CaseSensitive);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    if (!opts.proposedName.empty())
        dlg.selectFile(q(opts.proposedName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return rt::Path(dlg.selectedFiles().first().toStdString());
}

std::optional<rt::Path> QtDialogs::openFile(const FileDialogOptions& opts) {
    return runFileDialog(opts, false);
}

std::optional<rt::Path> QtDialogs::saveFile(const FileDialogOptions& opts) {
    return runFileDialog(opts, true);
}

QColor QtDialogs::colourDialog(const QColor& initial) {
    QColor c = QColorDialog::getColor(initial);
    return c.isValid() ? c : initial;
}

} // namespace forms
