// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSiteMap.h"

namespace design {

// Copies the first NumSites entries of the survey's site columns into the list the shared map
// draws from, once at construction and again on later data changes. Each column must hold at least
// NumSites entries.
common::SiteMapSites mapSites(const VediState& st) {
    const SurveyData& s = st.survey;
    common::SiteMapSites sites;
    sites.x.assign(s.XCoord.begin(), s.XCoord.begin() + s.NumSites);
    sites.y.assign(s.YCoord.begin(), s.YCoord.begin() + s.NumSites);
    sites.id.assign(s.SiteID.begin(), s.SiteID.begin() + s.NumSites);
    sites.code.assign(s.SiteStatus.begin(), s.SiteStatus.begin() + s.NumSites);
    sites.highestDesign = st.NumDesigns;
    sites.userDesign = st.ManualDesign > 0;
    return sites;
}

frmSiteMap::frmSiteMap(VediState& state, QWidget& opener)
    : common::frmSiteMap(state, mapSites(state), false, opener), st_(state) {
    holdData(kind::Survey | kind::Sites | kind::Statuses | kind::Coordinates);
}

void frmSiteMap::heldDataChanged(unsigned kinds) {
    // A Survey change takes the base class's path; for other kinds a fresh site list is enough.
    if (kinds & kind::Survey)
        common::frmSiteMap::heldDataChanged(kinds);
    else
        replaceSites(mapSites(st_));
}

} // namespace design
