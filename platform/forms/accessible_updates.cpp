// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_updates.h"

#include <QAccessible>
#include <algorithm>
#include <vector>

namespace forms {

namespace {

std::vector<UpdateRule> rules; // in the order they joined: the last one sees an event first
QAccessible::UpdateHandler under = nullptr;

void toUnder(QAccessibleEvent* e) {
    if (under) {
        under(e);
        return;
    }
    // The toolkit tells the screen reader itself only where no handler is installed.
    const QAccessible::UpdateHandler chain = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(chain);
}

void tellChain(QAccessibleEvent* e) {
    if (rules.empty())
        toUnder(e);
    else
        rules.back()(e);
}

} // namespace

void joinUpdates(UpdateRule rule) {
    if (std::find(rules.begin(), rules.end(), rule) == rules.end())
        rules.push_back(rule);
    if (const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(tellChain);
        before != tellChain)
        under = before;
}

void passOnUpdate(UpdateRule from, QAccessibleEvent* e) {
    const auto at = std::find(rules.begin(), rules.end(), from);
    if (at != rules.end() && at != rules.begin())
        (*std::prev(at))(e);
    else
        toUnder(e);
}

} // namespace forms
