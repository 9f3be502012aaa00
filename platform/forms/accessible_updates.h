// SPDX-License-Identifier: GPL-3.0-or-later
// The one chain of the program's rules over what the toolkit tells a screen reader (the toolkit
// keeps one update handler for the whole process): each rule joins it, and sees an event after
// the rules that joined later.
#pragma once

class QAccessibleEvent;

namespace forms {

// A rule of the chain: it sees each event told and passes on (passOnUpdate) what it lets
// through, at once or later.
using UpdateRule = void (*)(QAccessibleEvent* e);

// Joins the chain, whose rules stand over whatever handler was installed before it (a test's
// listener; none: the screen reader itself). A rule joins once however often it asks; asking
// again puts the chain back over a handler installed meanwhile.
void joinUpdates(UpdateRule rule);
// Passes an event on from `from` to the rule under it in the chain, after the last rule to the
// handler under the chain.
void passOnUpdate(UpdateRule from, QAccessibleEvent* e);

} // namespace forms
