// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/chart_readout.h"

#include "doreridoz/diagnostics/residuals.h"
#include "forms/chart.h"

namespace doreridoz {

std::optional<PointUnder> readOutUnder(forms::Chart& c, const forms::ChartMouse& m) {
    const auto none = [&c]() -> std::optional<PointUnder> {
        c.setFooter("No Point Selected");
        return std::nullopt;
    };
    if (c.pixelToData(1, m.x, m.y).region != forms::RegionPlotArea)
        return none();
    const forms::NearestPoint np = c.nearestPoint(1, m.x, m.y);
    if (!np.picked() || np.point < 1)
        return none();
    const PointUnder at{np.series, np.point, c.x(1, np.series, np.point),
                        c.y(1, np.series, np.point)};
    if (at.y == forms::ChartHole)
        return none();
    c.setFooter(diagnostics::readOut(at.x, at.y));
    return at;
}

} // namespace doreridoz
