// SPDX-License-Identifier: GPL-3.0-or-later
// What can happen while a dialog is up. Every box and dialog of the platform is application
// modal: no click or key of the user's reaches a window behind it, and the window system's
// close request for such a window is dropped. What can still come about is the program's own
// doing: the data a window holds change (a timer's import, the program's end of a run), which
// closes the windows holding them and, with them, every window that closes with one of those;
// or the program ends. Either may take the window that asked, or the one it works for, from
// under the dialog.
#include "exploration.h"

#include "forms/dialogs_detail.h"
#include "forms/window.h"
#include "windows.h"

namespace explore {

// Now and then, before a dialog is answered; never in the scripted opening, nor under a dialog
// that such a change brought up.
std::function<void()> Explorer::actionWhileDialogUp(const std::string& dialog) {
    if (opening_ || !underDialog_.empty() || !session_.rng.rarely(10))
        return nullptr;
    return [this, dialog] {
        Rng& rng = session_.rng;
        // The windows holding data, the one that asked among them when it holds any.
        std::vector<QPointer<forms::FormWindow>> holders;
        QPointer<forms::FormWindow> asking;
        const QWidget* owner = forms::dialogOwner();
        for (const auto& w : openWindows())
            if (auto* f = qobject_cast<forms::FormWindow*>(w.data()); f && f->heldData()) {
                holders.emplace_back(f);
                if (f == owner)
                    asking = f;
            }
        underDialog_ = dialog;
        if (holders.empty() || rng.chance(20)) {
            begin(step_, nullptr, "the program ends");
            endNow();
        } else {
            const QPointer<forms::FormWindow> holder =
                asking && rng.chance(50) ? asking : rng.pick(holders);
            begin(step_, holder, "the data it holds change");
            running_->dataChanged(holder->heldData());
        }
        underDialog_.clear();
    };
}

} // namespace explore
