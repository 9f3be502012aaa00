// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey_file.h"

namespace common {

int svyFieldCount(const std::string&, int) { return 0; }
std::string svyText(const SvyFile&) { return {}; }
SvyReadResult readSvyFile(const rt::Path&) { return {}; }
SvyReadResult readSvyText(std::string) { return {}; }
std::string svyFieldId(const std::string&) { return {}; }

} // namespace common
