// SPDX-License-Identifier: GPL-3.0-or-later
// What a run saw of the suite's windows: the classes it entered and those a random step acted
// on, each with the classes it derives from, written for the coverage check (checkCoverage).
#pragma once
#include "explorer.h"

class QWidget;

namespace explore {

void noteEntered(const QWidget* w);
void noteActedOn(const QWidget* w);
// The classes the run entered and acted on, printed and, when asked, written for the coverage
// check.
void reportEntered(const RunOptions& options);

} // namespace explore
