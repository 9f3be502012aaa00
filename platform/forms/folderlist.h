// SPDX-License-Identifier: GPL-3.0-or-later
// A folder list: the chain of folders down to the current one, then its sub-folders.
// Opening an entry (double click or Enter) makes it current and fires Change.
#pragma once
#include "runtime/files.h"

#include <QListWidget>

namespace forms {

class FolderList : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);
    const rt::Path& path() const { return path_; }
    // The folder an entry stands for; empty past the entries.
    rt::Path folderAt(int row) const;
    // Moves to a folder; false (and nothing changes) when it cannot be read.
    // Change fires when the folder differs from the current one.
    bool setPath(const rt::Path& folder);
    // Moves without firing Change.
    bool setPathQuietly(const rt::Path& folder);
    // A list its window hides keeps its folder but lists no entries, so that a screen reader
    // is shown none that no one can see; shown again, it lists them.
    void setVisible(bool visible) override;
signals:
    void Change();

  private:
    void fill();
    rt::Path path_;
    bool hidden_ = false;
};

} // namespace forms
