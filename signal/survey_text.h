// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the survey text file that the design program imports: one site per line,
// [site number,] X, Y, EM1, [EM2,] [row], each value in its own 14-column print zone.
#pragma once
#include "runtime/files.h"
#include "runtime/syserror.h"
#include "store.h"

#include <string>

namespace quendle {

// "Site_#  X_coord  Y_coord  EM1  EM2  Row_#" and its variants.
std::string recordFormatText(bool hasSiteNum, bool hasEM2, bool grid);

// The whole file: every site in store order, CR LF after each record. The row written is
// the stored row + rowOffset; grid files carry no row column.
std::string surveyText(const SignalStore& s, bool grid, double rowOffset);

// Writes the file through a temporary file renamed over the target.
rt::SysError writeSurveyText(const rt::Path& file, const SignalStore& s, bool grid,
                             double rowOffset);

} // namespace quendle
