// SPDX-License-Identifier: GPL-3.0-or-later
#include "listchoice.h"

#include <QListWidget>

namespace forms {

void onChoice(QListWidget* list, const std::function<void()>& chosen) {
    // A user's choice selects the entry, made current first (an arrow key, a click) or current
    // already (Space); the first focus makes an entry current without selecting it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, chosen] {
        if (QListWidgetItem* it = list->currentItem(); it && it->isSelected())
            chosen();
    });
}

} // namespace forms
