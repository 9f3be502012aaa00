// SPDX-License-Identifier: GPL-3.0-or-later
// Event filters over the whole application.
#pragma once
#include <QCoreApplication>
#include <QPointer>

namespace forms {

// One filter of the kind for the whole application, made with the first window after the
// application object exists, and gone with it.
template <class Filter> void filterApplicationOnce(QPointer<Filter>& filter) {
    if (!filter && qApp) {
        filter = new Filter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace forms
