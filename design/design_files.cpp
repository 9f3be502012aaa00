// SPDX-License-Identifier: GPL-3.0-or-later
#include "design_files.h"

namespace design {

bool isSupportLevel(int, int) { return false; }
std::vector<int> designSitePositions(const CandidateTable&, int, int) { return {}; }
DesignFiles designFilesText(const DesignFilesInput&) { return {}; }
std::string userDesignFileName(const std::string&) { return {}; }
int userDesignCount(const SurveyData&) { return 0; }
std::string userDesignText(const UserDesignInput&) { return {}; }

} // namespace design
