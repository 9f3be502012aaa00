// SPDX-License-Identifier: GPL-3.0-or-later
// What a step can take: the controls of a window a user can reach, each of a kind that says
// how a step acts on it.
#pragma once
#include "runtime/files.h"

#include <QPointer>

#include <string>
#include <vector>

class QMenu;
class QObject;
class QWidget;

namespace forms {
class FolderList;
}

namespace explore {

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
    Click,
    Key,
    Close
};

// How often a step takes one control of each kind: the window's own keys and close box
// less often than any one control, so that a window is used before it is closed.
int weight(Kind k);

struct Target {
    Kind kind;
    QPointer<QObject> object;
    std::string path; // a menu entry's captions
    std::vector<QPointer<QMenu>> menus;
};

// A control as the count of its uses knows it: the same in every instance of its window.
std::string targetKey(const Target& t);

// The entries of a folder list a step may take: the run's own folders and those on the way
// down to them. Any other folder of the machine lists what differs from machine to machine
// and from run to run.
std::vector<int> folderEntries(const forms::FolderList* list, const rt::Path& own);

// The controls of a window a user can reach: named (every control carries its name; Qt's own
// parts have none), visible, enabled and not wholly covered. `own` is the folder the run's
// folders lie in.
std::vector<Target> targetsOf(QWidget* window, const rt::Path& own);

} // namespace explore
