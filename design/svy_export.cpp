// SPDX-License-Identifier: GPL-3.0-or-later
#include "svy_export.h"

namespace design {

common::SvyFile makeSvyFile(const SurveyData&, bool, bool, const std::string&, const std::string&) {
    return {};
}

} // namespace design
