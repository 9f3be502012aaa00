// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/chart_readout.h"

#include "doreridoz/diagnostics/residuals.h"
#include "forms/chart.h"

namespace doreridoz {

// Picks in data group 1 at the pointer and writes the footer on both outcomes, so the read-out of
// an earlier point does not linger once nothing is picked.
std::optional<PointUnder> readOutUnder(forms::Chart& c, const forms::ChartMouse& m) {
    const auto none = [&c]() -> std::optional<PointUnder> {
        c.setFooter("No Point Selected");
        return std::nullopt;
    };
    const std::optional<forms::Chart::Picked> np = c.pick(1, m.x, m.y);
    if (!np)
        return none();
    const PointUnder at{np->series, np->point, np->x, np->y};
    c.setFooter(diagnostics::readOut(at.x, at.y));
    return at;
}

} // namespace doreridoz
