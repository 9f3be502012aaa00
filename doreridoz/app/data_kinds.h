// SPDX-License-Identifier: GPL-3.0-or-later
// What of the calibration program's data a window was opened on, and what a change replaced:
// each window says which of these it holds where it is built (FormWindow::holdData), and the
// program state names the kinds that changed (CalState::dataChanged), so that every window
// holding one of them closes before it reads anything again.
#pragma once

namespace doreridoz {

enum DataKind : unsigned {
    // The survey's records: how many, their layout, site IDs, status codes and coordinates
    // (replaced by a survey import).
    SurveySites = 1u << 0,
    // The survey's signal values and scores (rewritten in place by a signal transform).
    SurveySignals = 1u << 1,
    // The profile's sample sites (an import, a site removal, a file that could not be read).
    ProfileSites = 1u << 2,
    // The profile's sample depths (an import, a depth compression).
    ProfileDepths = 1u << 3,
    // The profile's values, columns, labels, units and flags (an import, a compression, an
    // edit, the conversions of a validation).
    ProfileValues = 1u << 4,
    // The calibration of the regression hub: the merge accepted there and the model, fit and
    // predictions built on it. Replaced by Accept Results, by the hub closed (it opens on
    // none), and by any change of the survey or the profile it was merged from.
    Calibration = 1u << 5,
    // The VUZE analysis' data (st.vuze), rebuilt when its window opens, and stale after any
    // change of the survey or the profile.
    VuzeAnalysis = 1u << 6,
};

inline constexpr unsigned Survey = SurveySites | SurveySignals;
inline constexpr unsigned Profile = ProfileSites | ProfileDepths | ProfileValues;

} // namespace doreridoz
