// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderlist.h"

#include <QStyle>

namespace forms {

// Lists the folders from the root down to path_, then its sub-folders, keeping each row's full
// path in Qt::UserRole. Activating a row goes through setPath, which checks and stores the folder,
// and fill then rebuilds the rows from path_ and hidden_.
FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) {
        // The path is copied out of the item first, since a successful move clears the list and
        // deletes the item.
        setPath(rt::Path(it->data(Qt::UserRole).toString().toStdString()));
    });
}

rt::Path FolderList::folderAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? rt::Path(it->data(Qt::UserRole).toString().toStdString()) : rt::Path();
}

bool FolderList::setPathQuietly(const rt::Path& folder) {
    std::error_code ec;
    rt::Path p = std::filesystem::weakly_canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(p, ec))
        return false;
    // Kept in canonical form, so that setPath does not take another spelling of the same folder
    // for a change.
    path_ = p;
    fill();
    return true;
}

bool FolderList::setPath(const rt::Path& folder) {
    rt::Path before = path_;
    if (!setPathQuietly(folder))
        return false;
    if (path_ != before)
        emit Change();
    return true;
}

void FolderList::setVisible(bool visible) {
    QListWidget::setVisible(visible);
    hidden_ = !visible;
    fill();
}

void FolderList::fill() {
    clear();
    if (hidden_ || path_.empty())
        return;
    QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    std::vector<rt::Path> chain;
    for (rt::Path p = path_;; p = p.parent_path()) {
        chain.insert(chain.begin(), p);
        // A root is its own parent, which ends the climb.
        if (p == p.parent_path())
            break;
    }
    int depth = 0;
    for (const rt::Path& p : chain) {
        QString name = p.has_filename() ? QString::fromStdString(p.filename().string())
                                        : QString::fromStdString(p.string());
        auto* it = new QListWidgetItem(openIcon, QString(depth * 2, ' ') + name, this);
        it->setData(Qt::UserRole, QString::fromStdString(p.string()));
        ++depth;
    }
    // Done before the sub-folders are added, while the last row is still the current folder: /a/b
    // gives indents 0, 2 and 4, selects row 2, and puts sub-folders at 6.
    setCurrentRow(count() - 1);
    for (const std::string& sub : rt::subFolders(path_)) {
        auto* it = new QListWidgetItem(closedIcon,
                                       QString(depth * 2, ' ') + QString::fromStdString(sub), this);
        it->setData(Qt::UserRole, QString::fromStdString((path_ / sub).string()));
    }
}

} // namespace forms
