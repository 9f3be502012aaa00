// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey_text.h"

#include "runtime/files.h"
#include "runtime/textfile.h"

namespace quendle {

// Exports a store's sites as text lines and saves them. surveyText builds the whole text in memory
// and writeSurveyText hands it to rt::replaceFile, while recordFormatText gives the column heading
// for the same choices. Both pick columns by the same three conditions in the same order, so a
// layout change must be made in each.
std::string recordFormatText(bool hasSiteNum, bool hasEM2, bool grid) {
    std::string text = hasSiteNum ? "Site_#  X_coord  Y_coord  EM1" : "X_coord  Y_coord  EM1";
    if (hasEM2)
        text += "  EM2";
    if (!grid)
        text += "  Row_#";
    return text;
}

std::string surveyText(const SignalStore& s, bool grid, double rowOffset) {
    rt::TextWriter out;
    const int n = s.SiteCount();
    for (int i = 0; i < n; ++i) {
        const SiteRecord& site = s.SiteData[i];
        bool first = true;
        // Each value starts in the next 14-column print zone after the previous one.
        auto put = [&](double v) {
            if (!first)
                out.zone();
            first = false;
            out.printNum(v);
        };
        // A site past the end of SiteNum is written with number 0, so the columns after it keep
        // their places.
        if (s.HasSiteNum)
            put(i < static_cast<int>(s.SiteNum.size()) ? s.SiteNum[i] : 0.0);
        put(site[ColX]);
        put(site[ColY]);
        put(site[ColEM1]);
        if (s.HasEM2)
            put(site[ColEM2]);
        if (!grid)
            put(site[ColRow] + rowOffset);
        out.endLine();
    }
    return out.take();
}

rt::SysError writeSurveyText(const rt::Path& file, const SignalStore& s, bool grid,
                             double rowOffset) {
    // An empty path is refused before any text is built.
    if (file.empty())
        return rt::SysError::BadFileName;
    return rt::replaceFile(file, surveyText(s, grid, rowOffset));
}

} // namespace quendle
