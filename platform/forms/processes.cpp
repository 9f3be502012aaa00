// SPDX-License-Identifier: GPL-3.0-or-later
#include "processes.h"

#include "runtime/syserror.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace forms {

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

bool QtProcesses::start(const std::string& program, const std::vector<std::string>& args,
                        std::string* error) {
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
    if (!QProcess::startDetached(resolved, qargs, fi.absolutePath())) {
        if (error)
            *error = rt::sysErrorText(rt::SysError::FileNotFound);
        return false;
    }
    return true;
}

bool QtProcesses::openUrl(const std::string& url, std::string* error) {
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
        return true;
    if (error)
        *error = "No web browser could be started for " + url;
    return false;
}

bool startEditor(Processes& p, const std::string& textEditor, const rt::Path& file,
                 std::string* error) {
    // A path that names a program as a whole (blanks and all) is that program; otherwise
    // the command is split like a command line.
    std::string whole = textEditor;
    while (!whole.empty() && whole.back() == ' ')
        whole.pop_back();
    std::error_code fe;
    std::vector<std::string> words = std::filesystem::is_regular_file(whole, fe)
                                         ? std::vector<std::string>{whole}
                                         : splitCommand(textEditor);
    if (words.empty()) {
        if (error)
            *error = rt::sysErrorText(rt::SysError::FileNotFound);
        return false;
    }
    std::string program = words.front();
    words.erase(words.begin());
    std::error_code ec;
    rt::Path abs = std::filesystem::absolute(file, ec);
    words.push_back((ec ? file : abs).string());
    return p.start(program, words, error);
}

} // namespace forms
