// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and saving the suite's settings file from the design program, with its messages.
#pragma once
#include "state.h"

namespace design {

// Reads the settings into the state, or warns and takes the defaults.
void ReadTEandFIOinfo(VediState& st);
// Writes the settings from the state and confirms; beeps and names the error on failure.
bool SaveTEandFIOinfo(VediState& st);

} // namespace design
