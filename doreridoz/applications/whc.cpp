// SPDX-License-Identifier: GPL-3.0-or-later
#include "whc.h"

#include "common/item_table.h"
#include "common/soil_relations.h"
#include "doreridoz/regression/report_lines.h"
#include "prediction_input.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>

namespace doreridoz::applications {

// Takes the head by magnitude, so -330 and 330 cm give the same content, and clay as a fraction,
// not a percentage. At 330 cm, l is about 2.519 and the divisor about 0.119, so clay of 0.3 gives
// about 0.358. The divisor reaches zero near 39.5 cm and changes sign below it, so the head must
// stay well beyond that.
double waterContent(double headCm, double clayFraction) {
    const double l = std::log10(std::fabs(headCm));
    return 0.1946 - 0.0356 * l + 0.2757 * (1 - std::exp(-clayFraction / (0.1295 * l - 0.2067)));
}

// The same curve as waterContent with the head fixed at 15,000 cm, its two head-dependent terms
// worked out beforehand: 0.1946 - 0.0356 * 4.176 is 0.045931, and 0.1295 * 4.176 - 0.2067 is
// 0.3341. A change to the coefficients there must be carried over here. Clay of 0.3 gives about
// 0.209.
double wiltingPointContent(double clayFraction) {
    return 0.045931 + 0.2757 * (1 - std::exp(-clayFraction / 0.334104));
}

// The result is a fraction of depth, without a zone width. With clay of 0.3 and a head of -330 cm,
// Total gives about 0.358 and the available kind 0.358 - 0.209, about 0.149.
double whcFraction(double clayFraction, WhcKind kind, double fcHeadCm) {
    const double fc = waterContent(fcHeadCm, clayFraction);
    return kind == WhcKind::Total ? fc : fc - wiltingPointContent(clayFraction);
}

double clayFraction(double prediction, bool logged, double errorMS, bool fromSP) {
    double p = logged ? std::exp(prediction + 0.5 * errorMS) : prediction;
    // The logarithm has to be undone first, because the conversion works on the response itself.
    if (fromSP)
        p = common::clayPercentFromSP(p);
    // A regression can predict below 0 or above 100 percent; the clamp keeps the fraction within
    // what the water curves accept.
    return std::clamp(p / 100, 0.0, 1.0);
}

// Runs each site's predictions through clayFraction and whcFraction, one column per zone width.
// The site text gets depths of water, while the stats keep plain fractions that WHCStatsText later
// multiplies by the widths.
WhcResult CalcWHCValues(const rt::Path& outDir, const WhcRun& run,
                        const std::function<void(int)>& progress) {
    WhcResult r;
    PredictionInputResult read = readPredictionInput(outDir);
    if (read.status != PredictionInputResult::Ok) {
        r.message = (read.status == PredictionInputResult::OpenError
                       ? "The survey-site prediction files could not be opened: "
                       : "The survey-site prediction files could not be read: ") +
                  read.sysText;
        return r;
    }
    const common::PrdFile& in = read.input.prd;
    const std::size_t numValues = run.zoneWidth.size();
    // Values of another calibration (other depths, with or without the bulk fit) would be
    // paired with the wrong zone widths.
    if (in.labels.size() != numValues) {
        r.message = "The survey-site prediction file holds " + std::to_string(in.labels.size()) +
                  " value columns where this calibration has " + std::to_string(numValues) + ".";
        return r;
    }

    // The scale tag is "none" even for a logged input, since clayFraction has already
    // back-transformed the values.
    common::PrdFile header;
    header.numSites = in.numSites;
    header.typeLetter = in.typeLetter;
    header.responseName = "WHC";
    header.scaleTag = "none";
    for (std::size_t j = 0; j < numValues; ++j) {
        // With the bulk fit the last column is the average and has no depth of its own, so
        // depthValues is not consulted for it; every other column needs an entry, or at() throws.
        const bool ave = run.bulkFit && j + 1 == numValues;
        header.labels.push_back(ave ? std::string("WHC(ave)")
                                    : "WHC(" + rt::shortNumber(run.depthValues.at(j)) + ")");
    }
    common::PrdFileText head = common::prdHeaderText(header);
    if (!head.ok) {
        r.message = std::move(head.message);
        return r;
    }
    std::string out = std::move(head.bytes);
    out.reserve(out.size() + in.records.size() * (24 + 7 * numValues));

    // Each row holds sum, minimum and maximum. The starting extremes lie far outside any water
    // fraction, so the first site replaces both.
    WHCStats stats(numValues, {0.0, 1e9, -1e9});
    const bool transect = common::isTransectLetter(in.typeLetter);
    int s = 0;
    for (const common::PrdRecord& rec : in.records) {
        ++s;
        appendSiteFields(out, rec, transect);
        for (std::size_t j = 0; j < numValues; ++j) {
            const double c =
                clayFraction(rec.values[j], read.input.logged, read.input.errorMS[j], run.fromSP);
            const double w = whcFraction(c, run.kind, run.fcHead);
            auto& row = stats[j];
            row[0] += w;
            row[1] = std::min(row[1], w);
            row[2] = std::max(row[2], w);
            if (j)
                out += ',';
            out += rt::format(w * run.zoneWidth[j], "0.000");
        }
        out += "\r\n";
        // Progress comes only at multiples of 25: 60 sites report 25 and 50, not the end.
        if (progress && s % 25 == 0)
            progress(s);
    }
    // Turns the sums into means; readPredictionInput has already refused a file without records,
    // so the divisor is not zero.
    for (auto& row : stats)
        row[0] /= static_cast<double>(in.records.size());
    r.ok = true;
    r.numSites = in.numSites;
    r.stats = std::move(stats);
    r.sites = std::move(out);
    return r;
}

// Only the first depthValues.size() rows are reported. The stats and zoneWidth, and waterContent
// for the total kind, need at least that many entries, as the indexing is unchecked.
std::string WHCStatsText(const WhcReportInput& in, const WHCStats& stats) {
    regression::Report L;
    rt::TextWriter& w = L.writer();
    const bool total = in.kind == WhcKind::Total;
    const std::size_t d = in.depthValues.size();
    regression::WriteHeaderTop(w,
                               total ? "Total Water Holding Capacity Estimation Results:  Field "
                                       "Summary Statistics"
                                     : "Available Water Holding Capacity Estimation Results:  "
                                       "Field Summary Statistics",
                               in.header);
    L.line(std::string("Response Type:       ") +
           (total ? "Total WHC Statistics" : "Available WHC Statistics"));
    L.line(std::string("Depth Zone Units:    ") + (in.cm ? "Centimeters" : "Inches"));
    L.line(std::string("Area Units:          ") + (in.hectare ? "Hectors" : "Acres"));
    L.blank();
    L.text("# of Survey Sites:  ");
    L.number(rt::leadingValue(in.numSites));
    L.end();
    L.blank(3);

    L.line(in.cm ? " 1. WHC Summary Statistics (cm)" : " 1. WHC Summary Statistics (inches)");
    L.blank();
    L.at(5, "Sample");
    L.end();
    L.at(5, "Depth");
    L.at(20, "Mean");
    L.at(35, "Minimum");
    L.at(50, "Maximum");
    L.end();
    L.blank();
    double cumulative = 0;
    for (std::size_t k = 0; k < d; ++k) {
        const double width = in.zoneWidth[k];
        L.at(5, "");
        L.number(in.depthValues[k]);
        L.at(20, rt::format(stats[k][0] * width, "0.00"));
        L.at(35, rt::format(stats[k][1] * width, "0.00"));
        L.at(50, rt::format(stats[k][2] * width, "0.00"));
        L.end();
        cumulative += stats[k][0] * width;
    }
    L.blank();
    L.at(5, "Cumulative Mean:  " + rt::format(cumulative, "0.00") +
                "   (summed across individual depths)");
    L.end();
    L.blank(2);

    if (total) {
        L.line(" 2. Water Load Estimates for replenishing all Zones to Field Capacity");
        // Hectares times centimetres give hectare-metres; acres times inches acre-feet.
        const double area = rt::leadingValue(in.areaText) / (in.hectare ? 100 : 12);
        L.at(5, in.hectare ? "Units: Hector-meter" : "Units: Acre-feet");
        L.end();
        L.blank();
        L.at(5, "Sample");
        L.at(20, "Total");
        L.end();
        L.at(5, "Depth");
        L.at(20, "Load");
        L.at(35, "R-factor");
        L.end();
        L.blank();
        double load = 0;
        for (std::size_t k = 0; k < d; ++k) {
            // waterContent is a percentage, and the factor is the share still to be filled: 25
            // gives 0.75. With 40 hectares (area 0.4), a 30 cm zone and a mean of 0.358, the load
            // is 0.75 * 0.4 * 30 * 0.358, about 3.22.
            const double rFactor = 1 - in.waterContent[k] / 100;
            const double l = rFactor * area * in.zoneWidth[k] * stats[k][0];
            L.at(5, "");
            L.number(in.depthValues[k]);
            L.at(20, rt::format(l, "0.00"));
            L.at(35, rt::format(rFactor, "0.000"));
            L.end();
            load += l;
        }
        L.blank();
        L.at(5, "Cumulative Load:  " + rt::format(load, "0.00") +
                    "   (summed across individual depths)");
        L.end();
        L.blank(2);
    }

    L.blank();
    L.line(" 3. WHC Calculation Details");
    L.blank();
    L.line("    Assumed pressure head at field capacity:  -330 cm");
    L.text("    Assumed total field area:  ");
    L.at(50, in.areaText);
    L.end();
    L.line("    Assumed width of each sampling zone:");
    L.line("   ");
    L.at(5, "Zone midpoint");
    L.at(28, "Width");
    L.end();
    for (std::size_t k = 0; k < d; ++k) {
        L.at(10, "");
        L.number(in.depthValues[k]);
        L.at(30, "");
        L.number(in.zoneWidth[k]);
        L.end();
    }
    L.blank();
    return L.take();
}

} // namespace doreridoz::applications
