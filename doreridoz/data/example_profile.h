// SPDX-License-Identifier: GPL-3.0-or-later
// For tests: the format sheet of the example profile file examples/profile_vuze.txt, as the
// examples' README fills it in.
#pragma once
#include "doreridoz/data/profile_files.h"

namespace doreridoz {

inline RawProfileFormat exampleVuzeFormat() {
    RawProfileFormat f;
    f.type = ProfileType::Vuze;
    f.sites = 12;
    f.depths = 4;
    f.columns = 6; // 7 - BDOption 1 + 0 secondary variables
    f.flags = {1, 1, 1, 200};
    f.labels = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den"};
    f.units = {"#", "cm", "dS/m", "%", "ratio", "g/cm3"};
    return f;
}

} // namespace doreridoz
