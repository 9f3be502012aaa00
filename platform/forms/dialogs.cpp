// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <QFileInfo>

namespace forms {

// Checks the disk for an executable regular file; isFile rules out folders, which usually carry
// execute permission too.
bool isProgramFile(const rt::Path& path) {
    const QFileInfo f(QString::fromStdString(path.string()));
    return f.isFile() && f.isExecutable();
}

} // namespace forms
