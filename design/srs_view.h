// SPDX-License-Identifier: GPL-3.0-or-later
// What the parsing window may ask of the design window that opened it: to take the
// stratification chosen for the next search, to switch the parsing off, and to be its opener.
// The design window's check boxes and listings stay its own.
#pragma once
#include "forms/opener_view.h"

namespace design {

class SrsView : public forms::OpenerView {
  public:
    // The strata the survey is parsed into and the one (from 0) the next search draws from.
    virtual void SetParseValues(int strata, int stratum) = 0;
    // No stratification: the parsing box is unticked without reopening the parsing window, and
    // an open level listing shows the settings as they are now.
    virtual void ParsingSwitchedOff() = 0;
};

} // namespace design
