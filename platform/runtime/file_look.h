// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the look the question before a save takes at a file under a
// save's name, through a link to the file it leads to, as a disk ignoring case finds it.
#pragma once
#include "file_identity.h"
#include "files_base.h"

#include <sys/stat.h>

namespace rt::detail {

struct Now {
    Path path;
    Descriptor f;
    bool regular = false;
    struct stat st {};
    Look look;
    // The file looked at, open at its start: -1 where the name stands for another file since.
    int rewound();
    bool read = false;    // read from since it was opened
    bool missing = false; // nothing stands under the name
    bool link = false;    // the name is a link, and the look is of the file it leads to
};

// Looks at the file under p: on a disk of this machine by its name, through a share the file
// opened, so that its server answers for it.
void lookNow(const Path& p, Now& now);
// The folder a look's file lies in, where its disk's clock is read.
Path folderOf(const Now& now);

} // namespace rt::detail
