// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of a chart's axes: round tick steps, their labels' decimals and first tick,
// and ranges that pixels and values convert across. No Qt: the chart lays its axes out by
// these, and tests check them as tables.
#pragma once
#include <utility>

namespace forms::ticks {

// A round tick step that divides a span into about four parts: 1, 2 or 5 times a power of ten.
double roundStep(double span);

// The round step of a range, or 0 where ticks cannot be counted by it. Qt Charts counts an
// axis' ticks in every layout and size hint by adding the step to the first tick until it
// passes the end of the range: a range with an end that is no number, or one so narrow for
// the size of its values that adding the step leaves a value where it was, would never end.
// Where the step moves both ends, each addition moves a value by at least half the step.
double countableStep(std::pair<double, double> range);

// The next round step up from one: 1, 2, 5, 10 times a power of ten.
double widerStep(double step);

// Tick labels carry the decimals of their step and no more.
int stepDecimals(double step);

// Ticks are summed up from the first one; a nudge of a billionth of a step keeps the sum from
// reaching a tick at zero from below, where it would read "-0".
double firstTick(double min, double step);

// A range with width, so that pixels and values convert both ways.
std::pair<double, double> usable(double a, double b);

// A range pixels and values convert across: finite ends, a finite width apart.
bool drawable(std::pair<double, double> r);

} // namespace forms::ticks
