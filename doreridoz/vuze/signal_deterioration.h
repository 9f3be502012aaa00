// SPDX-License-Identifier: GPL-3.0-or-later
// How much the soil's other properties blur the salinity signal in the model conductivity:
// per level, the correlation over the sites between Calc ECa and the ordinary model's ECa
// recomputed with SP, water content and bulk density replaced by their least-squares
// predictions from ECe.
#pragma once
#include "doreridoz/vuze/vuze_data.h"

namespace doreridoz {

// Fills SigDetVec with d + 1 values, the last for the bulk averages. Always finite: a level
// whose ECe does not vary predicts every site at the means (so its value is 0), and a
// predicted ECa that is not a number counts as too small (0.0001) as any ECa <= 0.001 does.
void DetermineSigDet(VuzeData& v, int n, int d, int textureKind);

} // namespace doreridoz
