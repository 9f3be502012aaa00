// SPDX-License-Identifier: GPL-3.0-or-later
// The design program's sample site map: the shared map drawn from the survey as it stands,
// so that a translation or a change of the design marks shows on the map on screen and on
// what it prints or saves.
#pragma once
#include "common/sitemap.h"
#include "state.h"

namespace design {

// Every survey site with its number and status, and the designs saved so far.
common::SiteMapSites mapSites(const VediState& st);

class frmSiteMap : public common::frmSiteMap {
    Q_OBJECT
  public:
    frmSiteMap(VediState& state, QWidget& opener);
    void heldDataChanged(unsigned kinds) override;

  private:
    VediState& st_;
};

} // namespace design
